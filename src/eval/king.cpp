// King safety: the pawn shelter and storm in front of each king, and the
// pressure of the enemy pieces on the squares around it.
#include "eval/pst.h"
#include "eval/terms.h"
#include "position/attack.h"

namespace {

// By the relative row of the enemy's most advanced pawn on a file.
constexpr int storm_penalty[16] = {0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 0, 0, 0, 0, 0, 0};

// By the number of pieces that reach the king's neighbourhood: one alone
// does not count, a crowd counts fully.
constexpr int attack_count_weight[16] = {0,   0,   128, 192, 224, 240, 248, 252,
                                         254, 255, 256, 256, 256, 256, 256, 256};
// By the number of pieces standing in the enemy half.
constexpr int advance_count_weight[16] = {0,  2,  5,  8,  12, 15, 20, 20,
                                          20, 20, 20, 20, 20, 20, 20, 20};

// Per set of pawn bits of one file (bit i for relative row Row1 + i): the
// missing cover, 36 without a pawn, else 36 less the square of the lowest
// pawn's distance to the eighth rank; and the storm of the enemy's most
// advanced pawn.
struct FileTables {
    int cover[256];
    int storm[256];
    constexpr FileTables() : cover(), storm() {
        for (int bits = 0; bits < 256; bits++) {
            cover[bits] = 36;
            storm[bits] = 0;
            if (bits == 0) continue;
            int lowest = 0, highest = 7;
            while ((bits & (1 << lowest)) == 0) lowest++;
            while ((bits & (1 << highest)) == 0) highest--;
            const int d = 7 - lowest; // 8 - relative rank
            cover[bits] = 36 - d * d;
            storm[bits] = storm_penalty[Row1 + highest];
        }
    }
};
constexpr FileTables file_tables;

// Storm on a file and its neighbours against the given colour. The files
// beside the board hold no pawns, so they add nothing.
inline int storm_around(const Board& board, int colour, int file) {
    const int* bits = board.pawn_file_bits[colour ^ 1];
    return file_tables.storm[bits[file - 1]] + file_tables.storm[bits[file]] +
           file_tables.storm[bits[file + 1]];
}

// Shelter of a square from the own pawns at or above its relative row,
// without the storm. A file beside the board counts as bare (36), so an
// edge file takes that back.
inline int shelter_only(const Board& board, int square, int colour) {
    const int file = square_column(square);
    const int row = relative_row(square, colour);
    const int mask = (0xFF << (row - Row1)) & 0xFF;
    const int* bits = board.pawn_file_bits[colour];
    int shelter = 2 * file_tables.cover[bits[file] & mask] +
                  file_tables.cover[bits[file - 1] & mask] +
                  file_tables.cover[bits[file + 1] & mask];
    if (file == FileA || file == FileH) shelter -= 36;
    return shelter == 0 ? 11 : shelter;
}

} // namespace

int king_shelter_penalty(const Board& board, int square, int colour) {
    return shelter_only(board, square, colour) + storm_around(board, colour, square_column(square));
}

namespace {

// The king's own shelter, or the better one of a castle square it may still
// reach, averaged with its own; the storm on its files counts once more.
int shelter_raw(const Board& board, int colour) {
    const int king = board.piece_list[colour][0];
    const int storm = storm_around(board, colour, square_column(king));
    const int p1 = shelter_only(board, king, colour) + storm;
    int p2 = p1;
    if (board.castle_flags & castle_kingside(colour)) {
        const int shelter = king_shelter_penalty(board, colour == White ? G1 : G8, colour);
        if (shelter < p2) p2 = shelter;
    }
    if (board.castle_flags & castle_queenside(colour)) {
        const int shelter = king_shelter_penalty(board, colour == White ? B1 : B8, colour);
        if (shelter < p2) p2 = shelter;
    }
    return (p1 + p2) / 2 + storm;
}

} // namespace

int shelter_penalty(const Board& board, const MaterialInfo& mat, int colour) {
    if ((mat.side_flags[colour] & KingSafetyFlag) == 0) return 0;
    return shelter_raw(board, colour);
}

void shelter_fill(ShelterInfo& slot, const Board& board) {
    slot.pawn_key = board.pawn_key;
    slot.king[White] = uint8_t(board.piece_list[White][0]);
    slot.king[Black] = uint8_t(board.piece_list[Black][0]);
    slot.castle_flags = uint8_t(board.castle_flags);
    slot.penalty[White] = int16_t(shelter_raw(board, White));
    slot.penalty[Black] = int16_t(shelter_raw(board, Black));
}

namespace {

// The attack sum of one colour, compiled per colour and per whether the
// enemy king's neighbourhood counts.
template <int Me, bool Zone> int attack_sum(const Board& board) {
    constexpr int opp = Me ^ 1;
    const int* squares = board.squares;
    const int king = board.piece_list[opp][0];
    int attackers = 0, weight = 0, advanced = 0, advanced_weight = 0;
    for (const int* p = board.piece_list[Me] + 1; *p != SquareNone; p++) {
        const int sq = *p;
        const int code = squares[sq];
        const int w = king_attacker_weight[code];
        if (Zone && piece_attacks_king_zone(board, code, sq, king)) {
            attackers++;
            weight += w;
        }
        // In the enemy half: on relative row Row5 or above.
        const bool far = Me == White ? sq >= Row5 * 16 : sq < Row5 * 16;
        advanced += far;
        advanced_weight += far ? w : 0;
    }
    int sum = weight * 20 * attack_count_weight[attackers] / 256;
    if (board.pawn_count[opp] > 0) sum += advanced_weight * advance_count_weight[advanced];
    return sum;
}

} // namespace

// Pieces of me that reach a square next to the enemy king (only when that
// king's safety counts), and pieces of me in the enemy half (only while the
// enemy has pawns to attack).
int king_attack_sum(const Board& board, const MaterialInfo& mat, int me) {
    const bool zone = (mat.side_flags[me ^ 1] & KingSafetyFlag) != 0;
    if (me == White) return zone ? attack_sum<White, true>(board) : attack_sum<White, false>(board);
    return zone ? attack_sum<Black, true>(board) : attack_sum<Black, false>(board);
}

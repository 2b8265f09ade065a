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

constexpr int FileA = 4;
constexpr int FileH = 11;

// Missing cover on a file: 36 without an own pawn at or above the given
// relative row, else less the closer that pawn stands to its first rank.
int file_penalty(const Board& board, int colour, int file, int row) {
    const int bits = board.pawn_file_bits[colour][file] & ranks_from[row];
    if (bits == 0) return 36;
    const int d = 11 - ranks_lowest[bits]; // 8 - relative rank
    return 36 - d * d;
}

// Enemy pawns advancing on a file against the given colour.
int file_storm(const Board& board, int colour, int file) {
    const int bits = board.pawn_file_bits[colour ^ 1][file];
    return bits == 0 ? 0 : storm_penalty[ranks_highest[bits]];
}

// Storm on a file and its neighbours on the board.
int storm_around(const Board& board, int colour, int file) {
    int storm = file_storm(board, colour, file);
    if (file != FileA) storm += file_storm(board, colour, file - 1);
    if (file != FileH) storm += file_storm(board, colour, file + 1);
    return storm;
}

} // namespace

int king_shelter_penalty(const Board& board, int square, int colour) {
    const int file = square_column(square);
    const int row = square_row(square) ^ rank_flip[colour];
    int shelter = 2 * file_penalty(board, colour, file, row);
    if (file != FileA) shelter += file_penalty(board, colour, file - 1, row);
    if (file != FileH) shelter += file_penalty(board, colour, file + 1, row);
    if (shelter == 0) shelter = 11;
    return shelter + storm_around(board, colour, file);
}

// The king's own shelter, or the better one of a castle square it may still
// reach, averaged with its own; the storm on its files counts once more.
int shelter_penalty(const Board& board, const MaterialInfo& mat, int colour) {
    if ((mat.side_flags[colour] & KingSafetyFlag) == 0) return 0;
    const int king = board.piece_list[colour][0];
    const int p1 = king_shelter_penalty(board, king, colour);
    int p2 = p1;
    if (board.castle_flags & (CastleWhiteKingside << (2 * colour))) {
        const int shelter = king_shelter_penalty(board, colour == White ? G1 : G8, colour);
        if (shelter < p2) p2 = shelter;
    }
    if (board.castle_flags & (CastleWhiteQueenside << (2 * colour))) {
        const int shelter = king_shelter_penalty(board, colour == White ? B1 : B8, colour);
        if (shelter < p2) p2 = shelter;
    }
    return (p1 + p2) / 2 + storm_around(board, colour, square_column(king));
}

// Pieces of me that reach a square next to the enemy king (only when that
// king's safety counts), and pieces of me in the enemy half (only while the
// enemy has pawns to attack).
int king_attack_sum(const Board& board, const MaterialInfo& mat, int me) {
    const int opp = me ^ 1;
    const bool zone = (mat.side_flags[opp] & KingSafetyFlag) != 0;
    const int king = board.piece_list[opp][0];
    const int flip = rank_flip[me];
    int attackers = 0, weight = 0, advanced = 0, advanced_weight = 0;
    for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
        const int sq = *p;
        const int code = board.squares[sq];
        if (zone && piece_attacks_king_zone(board, code, sq, king)) {
            attackers++;
            weight += king_attacker_weight[code];
        }
        if ((square_row(sq) ^ flip) >= 8) {
            advanced++;
            advanced_weight += king_attacker_weight[code];
        }
    }
    int sum = weight * 20 * attack_count_weight[attackers] / 256;
    if (board.pawn_count[opp] > 0) sum += advanced_weight * advance_count_weight[advanced];
    return sum;
}

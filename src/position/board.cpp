// The board record: start-up tables, the FEN reader and the rebuild of the
// derived fields.
#include "position/board.h"

#include <cstring>

#include "core/output.h"
#include "position/attack.h"
#include "position/keys.h"
#include "position/piece_values.h"
#include "position/rays.h"

// Fills the lookup tables for squares and men, reads a FEN into a board of 256 squares and
// rebuilds what follows from the squares. board_from_fen sets the squares, side, castling, en
// passant and clock, then hands over to board_init_list, which derives the occupancy sets, lists,
// counts, sums and keys. The tables here, and those of other files such as rank_bit, have to be
// filled before a board is read. A fault is reported and reading goes on where it can, so one bad
// FEN may print several lines. board_is_ok recomputes derived fields and compares them with the
// stored ones.
const int mailbox_from64[64] = {
    0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB,
};
// Board squares run from 0x44 to 0xBB inside a margin four wide, so a short step over the edge
// lands on an entry of -1 here and on Edge in the board.
int mailbox_to64[256];
bool back_rank[256];
const int code_from_piece12[Piece12Count] = {WhitePawn,   BlackPawn,   WhiteKnight, BlackKnight,
                                             WhiteBishop, BlackBishop, WhiteRook,   BlackRook,
                                             WhiteQueen,  BlackQueen,  WhiteKing,   BlackKing};
int piece12_from_code[256];
int piece_kind[256];
const int pawn_of_colour[2] = {WhitePawn, BlackPawn};
const int* piece_directions[256];
int castle_keep[256];

namespace {

// In the order of code_from_piece12, as a letter's index is used to look up its code: 'n' is at 3,
// BlackKnight.
const char piece_letters[] = "PpNnBbRrQqKk";

} // namespace

void board_tables_init() {
    for (int sq = 0; sq < 256; sq++) mailbox_to64[sq] = -1;
    for (int i = 0; i < 64; i++) mailbox_to64[mailbox_from64[i]] = i;
    for (int sq = 0; sq < 256; sq++) {
        int row = square_row(sq);
        // The margin's squares share rows with the board, so the row alone would mark them too.
        back_rank[sq] = mailbox_to64[sq] >= 0 && (row == Row1 || row == Row8);
    }
}

void piece_tables_init() {
    for (int code = 0; code < 256; code++) {
        piece12_from_code[code] = -1;
        piece_kind[code] = -1;
        piece_directions[code] = nullptr;
    }
    for (int p12 = 0; p12 < Piece12Count; p12++) {
        piece12_from_code[code_from_piece12[p12]] = p12;
        // White and Black alternate, so both queens, 8 and 9, give kind 4; the king's 5 is the
        // highest, which piece_list_sort relies on.
        piece_kind[code_from_piece12[p12]] = p12 / 2;
    }
    piece_directions[WhiteKnight] = piece_directions[BlackKnight] = KnightSteps;
    piece_directions[WhiteBishop] = piece_directions[BlackBishop] = BishopSteps;
    piece_directions[WhiteRook] = piece_directions[BlackRook] = RookSteps;
    piece_directions[WhiteQueen] = piece_directions[BlackQueen] = QueenSteps;
    piece_directions[WhiteKing] = piece_directions[BlackKing] = KingSteps;
}

// Each entry is a mask of the castling rights that do not depend on that square: H1 lacks White's
// kingside right, E1 both of White's, and squares other than these six keep all.
void castle_keep_init() {
    for (int sq = 0; sq < 256; sq++) castle_keep[sq] = CastleAll;
    castle_keep[A1] = CastleAll & ~CastleWhiteQueenside;
    castle_keep[E1] = CastleAll & ~CastleWhite;
    castle_keep[H1] = CastleAll & ~CastleWhiteKingside;
    castle_keep[A8] = CastleAll & ~CastleBlackQueenside;
    castle_keep[E8] = CastleAll & ~CastleBlack;
    castle_keep[H8] = CastleAll & ~CastleBlackKingside;
}

namespace {

// A cursor over the FEN. ok starts true and report can turn it false but not back; report does not
// move pos, so each caller steps on by itself and must not step past the terminator.
struct FenReader {
    const char* fen;
    int pos;
    bool ok;

    char at() const { return fen[pos]; }
    void report(int at_pos) {
        error_report("board_from_fen(): bad FEN (pos=%d)\n", at_pos);
        ok = false;
    }
    // Skips the character that must be a space, reporting anything else.
    // At the end of the string the FEN is cut short: false, nothing follows.
    bool expect_space() {
        if (at() != ' ') report(pos);
        if (at() == '\0') return false;
        pos++;
        return true;
    }
};

void fen_read_placement(Board& board, FenReader& r) {
    for (int rank = 7; rank >= 0; rank--) {
        int file = 0;
        while (file < 8) {
            char c = r.at();
            // Tested before strchr, which would find the terminator of piece_letters as well and
            // give index 12, past the end of code_from_piece12.
            if (c == '\0') {
                r.report(r.pos);
                return;
            }
            if (c >= '1' && c <= '8') {
                int count = c - '0';
                // At file 6 a digit 3 gives 9: it is reported, and the sum past 8 still ends the
                // rank.
                if (file + count > 8) r.report(r.pos);
                file += count; // the squares are Empty already
            } else {
                const char* letter = std::strchr(piece_letters, c);
                if (letter == nullptr)
                    r.report(r.pos);
                else
                    board.squares[square_make(file, rank)] =
                        code_from_piece12[letter - piece_letters];
                file++;
            }
            r.pos++;
        }
        if (rank > 0) {
            if (r.at() != '/') r.report(r.pos);
            if (r.at() == '\0') return;
            r.pos++;
        }
    }
}

void fen_read_castling(Board& board, FenReader& r) {
    if (r.at() == '-') {
        r.pos++;
        return;
    }
    struct Right {
        char letter;
        int flag, king_sq, king, rook_sq, rook;
    };
    static const Right rights[4] = {
        {'K', CastleWhiteKingside, E1, WhiteKing, H1, WhiteRook},
        {'Q', CastleWhiteQueenside, E1, WhiteKing, A1, WhiteRook},
        {'k', CastleBlackKingside, E8, BlackKing, H8, BlackRook},
        {'q', CastleBlackQueenside, E8, BlackKing, A8, BlackRook},
    };
    // Each letter is tried once, in the order KQkq. For "kK" the k is taken and the K stays
    // unread, so the expect_space that follows reports it.
    for (const Right& right : rights) {
        if (r.at() != right.letter) continue;
        // A right without its king and rook at home is dropped with no report.
        if (board.squares[right.king_sq] == right.king &&
            board.squares[right.rook_sq] == right.rook)
            board.castle_flags |= right.flag;
        r.pos++;
    }
}

void fen_read_en_passant(Board& board, FenReader& r) {
    if (r.at() == '-') {
        r.pos++;
        return;
    }
    // A wrong character clears good but is still stepped over, so that the clock after the field
    // can be read.
    bool good = true;
    char file = r.at();
    if (file < 'a' || file > 'h') {
        r.report(r.pos);
        good = false;
    }
    if (file == '\0') return;
    r.pos++;
    char rank = r.at();
    if (rank != (board.side == White ? '6' : '3')) {
        r.report(r.pos);
        good = false;
    }
    if (rank == '\0') return;
    r.pos++;
    // side is -1 after a bad side letter and would index pawn_of_colour out of range.
    if (!good || board.side < 0) return;
    int sq = square_make(file - 'a', rank - '1');
    // Flipping bit 4 gives the square of the pawn that made the double step: e6 is 0x98 and gives
    // 0x88, e5; e3 is 0x68 and gives 0x78, e4.
    int pawn = sq ^ 16;
    int us = pawn_of_colour[board.side];
    // The square is kept if an enemy pawn stands there and one of ours beside it; otherwise it is
    // dropped with no report. On the a and h files one neighbour is Edge, which matches no pawn.
    if (board.squares[sq] == Empty && board.squares[pawn] == pawn_of_colour[board.side ^ 1] &&
        (board.squares[pawn - 1] == us || board.squares[pawn + 1] == us))
        board.en_passant_square = sq;
}

// Side to move, castling, en passant and the halfmove clock.
void fen_read_fields(Board& board, FenReader& r) {
    if (!r.expect_space()) return;
    char side = r.at();
    if (side == 'w')
        board.side = White;
    else if (side == 'b')
        board.side = Black;
    else
        r.report(r.pos);
    if (side == '\0') return;
    r.pos++;
    if (!r.expect_space()) return;
    fen_read_castling(board, r);
    if (!r.expect_space()) return;
    fen_read_en_passant(board, r);
    // The clock may be missing: it then stays 0 without a report. What follows it is not read.
    if (r.at() == ' ' && r.fen[r.pos + 1] >= '0' && r.fen[r.pos + 1] <= '9') {
        // Read as atoi would, capped so that key_history keeps room.
        int clock = 0;
        // The cap is applied at every digit, so a long run of digits cannot overflow.
        for (const char* p = r.fen + r.pos + 1; *p >= '0' && *p <= '9'; p++)
            clock = clock * 10 + (*p - '0') > HalfmoveClockCap ? HalfmoveClockCap
                                                               : clock * 10 + (*p - '0');
        board.halfmove_clock = clock;
    }
}

} // namespace

bool board_from_fen(Board& board, const char* fen) {
    for (int sq = 0; sq < 256; sq++) board.squares[sq] = Edge;
    for (int i = 0; i < 64; i++) board.squares[mailbox_from64[i]] = Empty;
    board.side = -1;
    board.castle_flags = 0;
    board.en_passant_square = SquareNone;
    board.halfmove_clock = 0;

    FenReader r{fen, 0, true};
    fen_read_placement(board, r);
    // The fields are passed over when the placement failed at the end of the string; after another
    // fault they are still read.
    if (r.at() != '\0' || r.ok) fen_read_fields(board, r);
    // Run even after a fault, so the lists and keys match whatever squares were read; the caller's
    // board has been overwritten though the result is false.
    bool legal = board_init_list(board);
    return r.ok && legal;
}

namespace {

void report_illegal(bool& ok) {
    error_report("board_init_list(): illegal position\n");
    ok = false;
}

// Insertion sort into non-increasing kind; equals keep their scan order.
void piece_list_sort(Board& board, int colour) {
    int* list = board.piece_list[colour];
    // Kinds 3, 1, 5, 3 become 5, 3, 3, 1. The king has the highest kind and comes to index 0,
    // where board_init_list and square_is_pinned look for it; list_pos is kept in step with the
    // moves.
    for (int i = 1; i < board.piece_count[colour]; i++) {
        int sq = list[i];
        int kind = piece_kind[board.squares[sq]];
        int j = i;
        while (j > 0 && piece_kind[board.squares[list[j - 1]]] < kind) {
            list[j] = list[j - 1];
            board.list_pos[list[j]] = j;
            j--;
        }
        list[j] = sq;
        board.list_pos[sq] = j;
    }
}

// Every square's list position cleared, and the occupancy sets.
void occupancy_build(Board& board) {
    for (int sq = 0; sq < 256; sq++) board.list_pos[sq] = -1;
    board.occupied = board.men_of[White] = board.men_of[Black] = 0;
    for (int i = 0; i < 64; i++) {
        const int code = board.squares[mailbox_from64[i]];
        if (code == Empty) continue;
        board.occupied |= uint64_t(1) << i;
        if (code & WhiteFlag) board.men_of[White] |= uint64_t(1) << i;
        if (code & BlackFlag) board.men_of[Black] |= uint64_t(1) << i;
    }
}

// One colour's pieces, king first once sorted, with their counts. A code
// that is no man, a missing or second king, and a seventeenth piece are
// reported; the last is left out of the list.
void piece_list_build(Board& board, int colour, bool& ok) {
    int n = 0;
    for (int i = 0; i < 64; i++) {
        int sq = mailbox_from64[i];
        int code = board.squares[sq];
        if (code == Empty) continue;
        // The range test must come first, as the table has 256 entries. Both colours' passes meet
        // such a code, so it is reported twice.
        if (code > 255 || piece12_from_code[code] < 0) {
            report_illegal(ok);
            continue;
        }
        if ((code & colour_flag(colour)) == 0 || piece_is_pawn(code)) continue;
        if (n >= 16) { // no room left in the list: reported and left out
            report_illegal(ok);
            continue;
        }
        board.list_pos[sq] = n;
        board.piece_list[colour][n++] = sq;
        board.total_count++;
        board.piece12_count[piece12_from_code[code]]++;
    }
    if (board.piece12_count[WhiteKing12 + colour] != 1) report_illegal(ok);
    // Deliberately in each colour's pass and on White's bishops both
    // times: such a position prints the line twice, as it always has.
    if (board.piece12_count[WhiteBishop12] > 9) send("illegal position!");
    board.piece_list[colour][n] = SquareNone;
    board.piece_count[colour] = n;
    piece_list_sort(board, colour);
}

// One colour's pawns, with their counts and file bits. A pawn on a back
// rank is reported and kept, a ninth one reported and left out.
void pawn_list_build(Board& board, int colour, bool& ok) {
    for (int file = 0; file < 16; file++) board.pawn_file_bits[colour][file] = 0;
    int n = 0;
    for (int i = 0; i < 64; i++) {
        int sq = mailbox_from64[i];
        int code = board.squares[sq];
        if (code != pawn_of_colour[colour]) continue;
        if (n >= 8 || back_rank[sq]) {
            report_illegal(ok);
            if (n >= 8) continue; // the list holds eight
        }
        board.list_pos[sq] = n;
        board.pawn_list[colour][n++] = sq;
        board.total_count++;
        board.piece12_count[piece12_from_code[code]]++;
        // Two pawns cannot share a square, so the XOR acts as the OR by which board_is_ok rebuilds
        // these bits.
        board.pawn_file_bits[colour][square_column(sq)] ^= rank_bit[relative_row(sq, colour)];
    }
    board.pawn_list[colour][n] = SquareNone;
    board.pawn_count[colour] = n;
}

// What the board keeps of its men: the piece-square sums, an empty key
// history as long as the halfmove clock, and the keys.
void sums_and_keys_compute(Board& board) {
    board.opening_psq = opening_psq_compute(board);
    board.endgame_psq = endgame_psq_compute(board);
    // The FEN does not tell the earlier positions: a clock of 12 gives twelve zero keys and a
    // history_count of 12.
    for (int i = 0; i < board.halfmove_clock; i++) board.key_history[i] = 0;
    board.history_count = board.halfmove_clock;
    board.key = key_compute(board);
    board.pawn_key = pawn_key_compute(board);
    board.material_key = material_key_compute(board);
}

} // namespace

bool board_init_list(Board& board) {
    bool ok = true;
    // Has to run before the lists are built, since it resets every list_pos that they fill.
    occupancy_build(board);
    board.total_count = 0;
    for (int p12 = 0; p12 < Piece12Count; p12++) board.piece12_count[p12] = 0;
    for (int colour = White; colour <= Black; colour++) {
        piece_list_build(board, colour, ok);
        pawn_list_build(board, colour, ok);
        // Nine pieces and eight pawns fit their lists but make 17 men, which is caught here.
        if (board.pawn_count[colour] + board.piece_count[colour] > 16) report_illegal(ok);
    }
    sums_and_keys_compute(board);

    // The side that just moved must not have left its king attacked. Only
    // asked when both kings and the side to move are known.
    bool kings = board.piece12_count[WhiteKing12] == 1 && board.piece12_count[BlackKing12] == 1;
    // A missing king would leave another piece or SquareNone at index 0, hence the test of kings
    // first.
    if (board.side >= 0 && kings &&
        square_attacked_by(board, board.piece_list[board.side ^ 1][0], board.side))
        report_illegal(ok);
    return ok;
}

void board_trim_history(Board& board) {
    if (board.history_count < HistorySize - HistoryReserve) return;
    // Repetitions are only looked for within the last 100 plies.
    constexpr int keep = 128;
    // The ranges can overlap, hence memmove: of 200 keys, 72 to 199 would go to 0 to 127.
    std::memmove(board.key_history, board.key_history + board.history_count - keep,
                 keep * sizeof(HashKey));
    board.history_count = keep;
}

bool board_is_ok(const Board& board) {
    if (board.side != White && board.side != Black) return false;
    int count[Piece12Count] = {};
    int file_bits[2][16] = {};
    for (int sq = 0; sq < 256; sq++) {
        int code = board.squares[sq];
        if (!square_on_board(sq)) {
            if (code != Edge || board.list_pos[sq] != -1) return false;
            continue;
        }
        if (((board.occupied & square_bit(sq)) != 0) != (code != Empty)) return false;
        for (int colour = White; colour <= Black; colour++)
            if (((board.men_of[colour] & square_bit(sq)) != 0) !=
                (code != Empty && (code & colour_flag(colour)) != 0))
                return false;
        if (code == Empty) {
            if (board.list_pos[sq] != -1) return false;
            continue;
        }
        int p12 = piece12_from_code[code];
        if (p12 < 0) return false;
        count[p12]++;
        int colour = piece_colour(code);
        int pos = board.list_pos[sq];
        if (piece_is_pawn(code)) {
            // The man's list position must lead back to its own square, which catches stale and
            // shared entries.
            if (pos < 0 || pos >= board.pawn_count[colour] || board.pawn_list[colour][pos] != sq)
                return false;
            file_bits[colour][square_column(sq)] |= rank_bit[relative_row(sq, colour)];
        } else {
            if (pos < 0 || pos >= board.piece_count[colour] || board.piece_list[colour][pos] != sq)
                return false;
        }
    }
    int total = 0;
    for (int p12 = 0; p12 < Piece12Count; p12++) {
        if (count[p12] != board.piece12_count[p12]) return false;
        total += count[p12];
    }
    if (total != board.total_count) return false;
    for (int colour = White; colour <= Black; colour++) {
        if (board.piece_list[colour][board.piece_count[colour]] != SquareNone) return false;
        if (board.pawn_list[colour][board.pawn_count[colour]] != SquareNone) return false;
        if ((board.squares[board.piece_list[colour][0]] & KingFlag) == 0) return false;
        // Starts at 2 because the king at index 0 was checked just above.
        for (int i = 2; i < board.piece_count[colour]; i++)
            if (piece_kind[board.squares[board.piece_list[colour][i - 1]]] <
                piece_kind[board.squares[board.piece_list[colour][i]]])
                return false;
        for (int file = 0; file < 16; file++)
            if (file_bits[colour][file] != board.pawn_file_bits[colour][file]) return false;
    }
    // The keys and sums are computed afresh from the board, so a stored value that has drifted
    // from the squares shows up here.
    return board.key == key_compute(board) && board.pawn_key == pawn_key_compute(board) &&
           board.material_key == material_key_compute(board) &&
           board.opening_psq == opening_psq_compute(board) &&
           board.endgame_psq == endgame_psq_compute(board) && board.history_count <= HistorySize;
}

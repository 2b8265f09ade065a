// FEN text of the review: a strict check of the FEN tag and the FEN writer.
#include "review/fen.h"

#include <cstdlib>
#include <cstring>

namespace {

// Checks FEN text before a board is built from it, and writes a board back as FEN. fen_problem
// walks the fields from left to right, with placement_read filling a grid of letters on the way,
// and only then has placement_problem judge the men on that grid, as the check test needs the side
// to move. fen_of goes the other way and indexes these letters with the values of
// piece12_from_code, so their order must match that table.
const char piece_letters[] = "PpNnBbRrQqKk";

// The placement as an 8 x 8 grid of letters ('.' for empty), rank 8 first
// as the FEN writes it; the index after it, or -1 when malformed.
int placement_read(const char* fen, char grid[8][8]) {
    // p moves on only past accepted characters, and the grid is complete only when the result is
    // not -1.
    int p = 0;
    for (int row = 0; row < 8; row++) {
        int file = 0;
        while (file < 8) {
            char c = fen[p];
            if (c >= '1' && c <= '8') {
                // A digit may not run past the last file: "45" fails because 4 + 5 is 9, while
                // "44" fills the rank.
                if (file + (c - '0') > 8) return -1;
                for (int i = 0; i < c - '0'; i++) grid[row][file++] = '.';
            } else if (c != '\0' && std::strchr(piece_letters, c) != nullptr) {
                grid[row][file++] = c;
            } else {
                return -1;
            }
            p++;
        }
        // A rank with a ninth man fails here, as the loop above stops at eight files and a slash
        // must follow. After the last rank p is left for the caller to check.
        if (row < 7 && fen[p++] != '/') return -1;
    }
    return p;
}

// The null returned off the board equals no piece letter, so attacked can probe beyond the edge
// without tests of its own, and its walks along lines stop there.
char at(const char grid[8][8], int file, int rank) {
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return '\0';
    return grid[7 - rank][file];
}

// Whether a man of the side written in upper case (white) or lower case
// attacks the square.
bool attacked(const char grid[8][8], int file, int rank, bool by_white) {
    auto is = [&](int f, int r, char white_letter) {
        char c = at(grid, f, r);
        return c == (by_white ? white_letter : char(white_letter - 'A' + 'a'));
    };
    // Pawns capture forwards, so a white attacker stands one rank below the square and a black one
    // a rank above: e5 is attacked by white pawns on d4 and f4.
    const int pawn_rank = by_white ? rank - 1 : rank + 1;
    if (is(file - 1, pawn_rank, 'P') || is(file + 1, pawn_rank, 'P')) return true;
    static const int knight[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                     {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (is(file + d[0], rank + d[1], 'N')) return true;
    for (int df = -1; df <= 1; df++)
        for (int dr = -1; dr <= 1; dr++) {
            if (df == 0 && dr == 0) continue;
            if (is(file + df, rank + dr, 'K')) return true;
            // Both steps non-zero make a diagonal, where a bishop counts; otherwise it is a rook.
            // The queen counts on both.
            const char slider = df != 0 && dr != 0 ? 'B' : 'R';
            for (int f = file + df, r = rank + dr; at(grid, f, r) != '\0'; f += df, r += dr) {
                if (at(grid, f, r) == '.') continue;
                if (is(f, r, slider) || is(f, r, 'Q')) return true;
                // The first man met blocks those behind it, whichever side it belongs to.
                break;
            }
        }
    return false;
}

const char* placement_problem(const char grid[8][8], bool white_to_move) {
    int kings[2] = {0, 0}, pawns[2] = {0, 0}, men[2] = {0, 0}, white_bishops = 0;
    int king_file[2] = {0, 0}, king_rank[2] = {0, 0};
    for (int rank = 0; rank < 8; rank++)
        for (int file = 0; file < 8; file++) {
            char c = at(grid, file, rank);
            if (c == '.') continue;
            // Lower-case letters come after the capitals in ASCII, so this gives 1 for black and 0
            // for white.
            int colour = c >= 'a' ? 1 : 0;
            men[colour]++;
            if (c == 'K' || c == 'k') {
                kings[colour]++;
                king_file[colour] = file, king_rank[colour] = rank;
            }
            if (c == 'P' || c == 'p') {
                pawns[colour]++;
                if (rank == 0 || rank == 7) return "a pawn on the first or last rank";
            }
            if (c == 'B') white_bishops++;
        }
    // Must come before the check test, which needs exactly one recorded king square for the
    // waiting side.
    if (kings[0] != 1 || kings[1] != 1) return "not one king a side";
    if (pawns[0] > 8 || pawns[1] > 8) return "more than eight pawns a side";
    if (men[0] > 16 || men[1] > 16) return "more than sixteen men a side";
    // The engine's board takes ten white bishops for an illegal position.
    if (white_bishops > 9) return "more than nine white bishops";
    const int waiting = white_to_move ? 1 : 0; // the side not to move
    // The attackers are the side to move: a king that could be captured at once cannot arise in a
    // legal game.
    if (attacked(grid, king_file[waiting], king_rank[waiting], white_to_move))
        return "the side not to move is in check";
    return nullptr;
}

// A run of digits at p: its end, or null when there is none.
const char* digits_end(const char* p) {
    if (*p < '0' || *p > '9') return nullptr;
    while (*p >= '0' && *p <= '9') p++;
    return p;
}

} // namespace

const char* fen_problem(const char* fen) {
    char grid[8][8];
    int p = placement_read(fen, grid);
    if (p < 0 || fen[p] != ' ') return "bad piece placement";
    const char* s = fen + p + 1;
    // s[1] is read only when *s is a letter, so the test does not go past the end of a short text;
    // the en passant test below works the same way.
    if ((*s != 'w' && *s != 'b') || s[1] != ' ') return "bad side to move";
    const bool white = *s == 'w';
    s += 2;
    if (*s == '-') {
        s++;
    } else {
        const char* order = "KQkq";
        // One past the index of the last letter taken, which forces the order and forbids repeats:
        // after "k" it is 3, so a following "K" (index 0) is refused, as is a second "k" (index
        // 2).
        int taken = 0;
        while (*s != ' ' && *s != '\0') {
            const char* letter = std::strchr(order, *s);
            if (letter == nullptr || letter - order < taken) return "bad castling field";
            taken = int(letter - order) + 1;
            s++;
        }
        if (taken == 0) return "bad castling field";
    }
    if (*s++ != ' ') return "bad castling field";
    if (*s == '-') {
        s++;
    } else {
        // The square lies behind a pawn the other side has just moved two steps, so it is on rank
        // 6 with White to move and on rank 3 with Black to move.
        if (*s < 'a' || *s > 'h' || s[1] != (white ? '6' : '3')) return "bad en passant field";
        s += 2;
    }
    if (*s == ' ') { // the two clocks, or none
        // A space here commits the text to both clocks; one number alone is refused.
        const char* end = digits_end(s + 1);
        if (end == nullptr || *end != ' ' || digits_end(end + 1) == nullptr)
            return "bad move counters";
        if (std::atol(s + 1) > HalfmoveClockCap) return "halfmove clock out of range";
        s = digits_end(end + 1);
    }
    while (*s == ' ') s++;
    if (*s != '\0') return "text after the last field";
    return placement_problem(grid, white);
}

int fen_fullmove(const char* fen) {
    // the sixth field, if any
    const char* p = fen;
    // The loop steps past the fifth space before it stops, so p is at the sixth field; a text with
    // fewer spaces gives 1.
    for (int spaces = 0; spaces < 5; p++) {
        if (*p == '\0') return 1;
        if (*p == ' ') spaces++;
    }
    long n = std::atol(p);
    // Zero, negative and very large numbers become 1, which keeps the ply arithmetic in line_build
    // small.
    return n >= 1 && n <= 100000 ? int(n) : 1;
}

std::string fen_of(const Board& board, int fullmove) {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int p12 = piece12_from_code[board.squares[square_make(file, rank)]];
            if (p12 < 0) {
                empty++;
                continue;
            }
            // A run of empty squares is written when a man ends it, or after the loop when the
            // rank does: a lone king on e1 gives "4K3".
            if (empty > 0) fen += char('0' + empty);
            empty = 0;
            fen += piece_letters[p12];
        }
        if (empty > 0) fen += char('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += board.side == White ? " w " : " b ";
    const char* rights = "KQkq";
    // In the same order as rights, since one index serves both.
    const int flags[4] = {CastleWhiteKingside, CastleWhiteQueenside, CastleBlackKingside,
                          CastleBlackQueenside};
    bool any = false;
    for (int i = 0; i < 4; i++)
        if (board.castle_flags & flags[i]) fen += rights[i], any = true;
    if (!any) fen += '-';
    fen += ' ';
    if (board.en_passant_square != SquareNone) {
        fen += char('a' + square_column(board.en_passant_square) - FileA);
        fen += char('1' + square_row(board.en_passant_square) - Row1);
    } else {
        fen += '-';
    }
    // The full-move number is the caller's: line_build derives it from the ply, so ply 3 gives 3 /
    // 2 + 1 = 2.
    fen += ' ' + std::to_string(board.halfmove_clock) + ' ' + std::to_string(fullmove);
    return fen;
}

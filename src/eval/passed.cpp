// Passed pawns: their worth depends on the kings and pieces around them, so
// it is computed on every call from the passed files the pawn table keeps.
#include <bit>

#include "eval/terms.h"
#include "eval/weights.h"
#include "position/attack.h"
#include "position/move.h"
#include "position/see.h"

namespace {

// No own man ahead on the file, and the defending king outside the pawn's
// square (a pawn at home counts from its double-step square).
bool pawn_unstoppable(const Board& board, int att, int sq, int row, int front, int prom) {
    const int file = square_column(sq);
    for (const int* p = board.piece_list[att]; *p != SquareNone; p++)
        if (square_column(*p) == file && relative_row(*p, att) > row) return false;
    const int from = row == Row2 ? front : sq;
    const int tempo = board.side == (att ^ 1) ? 1 : 0;
    return square_distance[prom - board.piece_list[att ^ 1][0]] >
           square_distance[prom - from] + tempo;
}

// The own king beside both the pawn and its promotion square, except on a
// rook file with the king in front, where the pawn cannot get past it.
bool pawn_escorted(const Board& board, int att, int sq, int prom) {
    const int king = board.piece_list[att][0];
    if (square_distance[prom - king] > 1 || square_distance[sq - king] > 1) return false;
    const int file = square_column(sq);
    return !(square_column(king) == file && (file == FileA || file == FileH));
}

} // namespace

void passed_eval(const Board& board, const PawnInfo& pawn, int opening[2], int endgame[2]) {
    for (int att = White; att <= Black; att++) {
        const int def = att ^ 1;
        const int forward = forward_step(att);
        const int att_king = board.piece_list[att][0];
        const int def_king = board.piece_list[def][0];
        const bool bare_king = board.piece_count[def] <= 1;
        int op = 0, eg = 0;
        for (int files = pawn.passed_files[att]; files != 0; files &= files - 1) {
            const int file = std::countr_zero(static_cast<unsigned>(files)) + FileA;
            const int bits = board.pawn_file_bits[att][file];
            if (bits == 0) continue; // a colliding cache entry
            const int row = ranks_highest[bits];
            const int sq = relative_square(row, file, att);
            const int front = sq + forward;
            const int prom = relative_square(Row8, file, att);

            op += rank_interpolate(10, 70, row);

            int base = 120;
            if (bare_king && (pawn_unstoppable(board, att, sq, row, front, prom) ||
                              pawn_escorted(board, att, sq, prom))) {
                base = 920;
            } else if (board.squares[front] == Empty &&
                       see_at_least(move_make_squares(sq, front, MoveNormal), board, 0)) {
                base = 180;
            }
            const int delta = base - 5 * square_distance[front - att_king] +
                              20 * square_distance[front - def_king];
            eg += 20;
            if (delta > 0) eg += rank_interpolate(0, delta, row);
        }
        opening[att] = op;
        endgame[att] = eg;
    }
}

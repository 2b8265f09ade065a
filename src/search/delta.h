// Delta pruning of the quiescence search: at a null-window node not in
// check, a capture is dropped when even winning the captured man leaves the
// evaluation at or below alpha.
#pragma once

#include "position/legal.h"
#include "position/piece_values.h"
#include "search/value.h"

// The margin added to the evaluation (the estimate's base), and what a pawn
// taken en passant counts.
constexpr int DeltaMargin = 50;
constexpr int EnPassantGain = 100;
// The estimate of a move delta pruning never drops: a pawn reaching the
// seventh or eighth rank, a queen taken, a pawn taken on the mover's own
// first two ranks.
constexpr int DeltaNever = ValueMate;

// The most the move may bring: base and the value of the man it takes.
inline int delta_estimate(Move m, const Board& board, int base) {
    const int to = move_to(m);
    const int to_row = relative_row(to, board.side);
    if (piece_is_pawn(board.squares[move_from(m)]) && to_row >= Row7) return DeltaNever;
    const int taken = move_captured_code(m, board);
    if (piece_kind[taken] == KindQueen) return DeltaNever;
    if (piece_is_pawn(taken) && to_row <= Row2) return DeltaNever;
    if (move_takes_en_passant(m)) return base + EnPassantGain;
    return base + piece_value[taken];
}

// Whether delta pruning drops m: its estimate at or below bound, and no check.
inline bool delta_drops(Move m, Board& board, int base, int bound) {
    return delta_estimate(m, board, base) <= bound && !move_gives_check(m, board);
}

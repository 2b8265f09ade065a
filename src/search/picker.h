// The move picker: the ordering values of moves, and the staged picker
// that hands out the moves of a node.
#pragma once

#include "position/legal.h"
#include "search/history.h"
#include "search/value.h"

struct SortState {
    Move tt_move;
    Move killer1;
    Move killer2;
    int stage_pos;
    int filter;
    int pos;
    int ratio;
    Board* board;
    const Checkers* checkers;
    // Quiescence with delta pruning: a capture that delta pruning would drop
    // without raising the node's best value (its estimate from delta_base at
    // or below delta_floor, the best so far) is skipped before its exchange
    // and legality tests.
    bool delta;
    int delta_base;
    int delta_floor;
    MoveList list;
    MoveList bad;
};

// A full-search node: all legal evasions at once when in check, else the
// stages TT move, good captures, killers, quiet moves, bad captures.
struct ThreadContext;

// The node stands on the thread's working board.
void sort_init(ThreadContext& tc, SortState& state, const Checkers& checkers, int height,
               Move tt_move);
// A quiescence node: the pseudo-legal evasions when in check, else the
// captures that do not lose material, followed by the quiet checks that do
// not lose it when checks is set.
void sort_init_qs(SortState& state, Board& board, const Checkers& checkers, bool checks);
// Turns on the early delta test of a quiescence node not in check at a null
// window, from the estimate's base and the node's best value; the node keeps
// delta_floor at its best value.
inline void sort_delta_floor(SortState& state, int base, int best) {
    state.delta = true;
    state.delta_base = base;
    state.delta_floor = best;
}
// The next legal move of the node, 0 when there is none; leaves the move's
// history ratio in state.ratio.
Move sort_next(ThreadContext& tc, SortState& state);

int capture_value(Move m, const Board& board);
// Values the moves of list on the thread's working board.
void score_all_moves(ThreadContext& tc, MoveList& list, int height, Move tt_move);
// The good-capture test: en passant, a queen promotion that captures or does
// not lose material, an ordinary capture of a man worth as much as the
// mover or that does not lose material. Under-promotions are never good.
bool capture_is_good(Move m, const Board& board);

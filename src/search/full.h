// The principal-variation search below the root.
#pragma once

#include "position/move.h"
#include "search/params.h"
#include "search/search.h"

constexpr int NodePV = 0;
constexpr int NodeNonPV = 1;

struct ThreadContext;

// Searches the thread's working board.
int search_full(ThreadContext& tc, int alpha, int beta, int depth, int height, uint16_t* pv,
                int node_type, int capture_flag);
int futility_gain(Move m, const Board& board);

// The null move is tried at a non-PV node not in check whose beta is no mate
// bound, when the side to move has a piece besides its king.
bool null_move_allowed(const Board& board, int node_type, bool in_check, int beta);

// Futility may prune a move that is not extended, at a non-PV node not in
// check of depth 5 or less whose alpha is no mate bound, when pruning is on
// and the move is a quiet one that has failed before (history ratio below
// the maximum; the picker gives every other move the maximum).
bool futility_applies(bool extended, bool in_check, int depth, int node_type, int alpha, int ratio,
                      const SearchParams& params);

// The late-move reduction rule for the move about to be searched, after
// played moves at this node; keeps no_quiet_yet, which is true until a move
// other than a tactical one met ahead of every quiet move reaches the rule.
bool move_is_reduced(const Board& board, Move m, bool extended, bool in_check, int depth,
                     int played, int node_type, int ratio, int history_threshold,
                     bool& no_quiet_yet);

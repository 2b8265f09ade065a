// The principal-variation search below the root.
#pragma once

#include "position/attack.h"
#include "position/move.h"
#include "search/params.h"
#include "search/search.h"

constexpr int NodePV = 0;
constexpr int NodeNonPV = 1;

struct ThreadContext;

// Searches the thread's working board; check tells what the caller knows of
// its check.
int search_full(ThreadContext& tc, int alpha, int beta, int depth, int height, uint16_t* pv,
                int node_type, int capture_flag, Check check);
int futility_gain(Move m, const Board& board);

// The late-move reduction rule for the move about to be searched, after
// played moves at this node; keeps no_quiet_yet, which is true until a move
// other than a tactical one met ahead of every quiet move reaches the rule.
bool move_is_reduced(const Board& board, Move m, bool extended, bool in_check, int depth,
                     int played, int node_type, int ratio, int history_threshold,
                     bool& no_quiet_yet);

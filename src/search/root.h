// The root search and the root tables shared by the two threads.
#pragma once

#include <atomic>

#include "position/movegen.h"
#include "search/search.h"

// The shared tables' entries: one for each iteration depth 1 .. MaxDepth
// (0 unused), and one for each square64 a move leaves and reaches.
constexpr int RootDepths = MaxDepth + 1;
constexpr int RootSquares = 64;

// Highest root alpha any thread reached at each depth.
extern std::atomic<int> depth_best[RootDepths];
// [depth][from][to] (square64): 1 once a thread has started that root move,
// other than its first, at that depth.
extern std::atomic<uint8_t> root_started[RootDepths][RootSquares][RootSquares];

void root_tables_reset();
struct ThreadContext;

// Orders the thread's root list before its first iteration: by from-square,
// to-square and promotion piece, then by the ordering values on its board
// with the table move first.
void root_moves_order(ThreadContext& tc);
// Searches the thread's root list on its board once at the given depth.
int search_root(ThreadContext& tc, int depth, bool first);

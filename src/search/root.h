// The root search and the root tables shared by the two threads.
#pragma once

#include <atomic>

#include "position/movegen.h"

// Highest root alpha any thread reached at each depth.
extern std::atomic<int> depth_best[64];
// [depth][from][to] (square64): 1 once a thread has started that root move,
// other than its first, at that depth.
extern std::atomic<uint8_t> root_started[64][64][64];

void root_tables_reset();
struct ThreadContext;

// Orders the thread's root list before its first iteration: by from-square,
// to-square and promotion piece, then by the ordering values on its board
// with the table move first.
void root_moves_order(ThreadContext& tc);
// Searches the thread's root list on its board once at the given depth.
int search_root(ThreadContext& tc, int depth, bool first);

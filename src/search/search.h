// Iterative deepening: the search limits, the driver and the periodic
// check.
#pragma once

#include <cstdint>

#include "core/option.h" // MultiPvMax
#include "position/board.h"
#include "position/movegen.h"
#include "search/hooks.h"

constexpr int MaxDepth = 63;

struct SearchLimits {
    bool infinite;
    bool depth_limited;
    int depth_limit;
    int last_pv_index;
    bool time_limited;
    double soft_time; // seconds
    double hard_time; // seconds
    bool node_limited;
    int64_t node_limit; // nodes of all threads
    // "searchmoves": the root moves to search; none, every legal move.
    MoveList searchmoves;
};

extern SearchLimits search_limits;
struct ThreadContext;

// The root moves the earlier MultiPV passes of the depth chose.
extern Move multipv_best_moves[MultiPvMax];

void search_clear();
// The MultiPV lines and passes, reset before a search or a book answer.
void search_reports_reset();
// Searches board within limits (copied to search_limits, which the front
// end may still change while the search runs); the answer is left in the
// main thread's reported_best, its figures brought up to date.
void search_start(const Board& board, const SearchLimits& limits);
// After a new best root move of the thread: the reported answer, the
// MultiPV lines of the main thread, and the value-drop flag.
void pv_report(ThreadContext& tc);
// The root move being searched, on the main thread after its first second.
void currmove_report(ThreadContext& tc);
void search_run(ThreadContext& tc);
void search_update(ThreadContext& tc);
void search_check(ThreadContext& tc);

// Total nodes of all search threads.
int64_t search_total_nodes();

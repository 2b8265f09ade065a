// The records of one search thread, grouped in its ThreadContext: its
// control flags, its working board, its search figures, its root state,
// its results, its ordering tables and its evaluation caches.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstdint>

#include "eval/eval_caches.h"
#include "position/movegen.h"
#include "search/best_line.h"
#include "search/history.h"
#include "search/params.h"
#include "search/timer.h"

constexpr int ThreadCount = KAVO_THREADS;

// What the search is doing and how far it has come.
struct SearchInfo {
    Timer timer;
    int seldepth;               // the greatest height reached
    int depth;                  // the iteration being searched
    int pv_index;               // the MultiPV pass being searched; 0 on the helper
    std::atomic<int64_t> nodes; // read by the main thread for its output
    double time;                // seconds, as search_update last read them
    std::atomic<double> speed;  // read by the main thread for its output
    double cpu;
};

// The root position, its moves, and the iteration's state.
struct RootState {
    Board board;
    MoveList moves;  // the moves to search: every legal one, or those "searchmoves" named
    int legal_moves; // the root position's legal moves, searched or not
    // What the root search is doing now: its depth, the move and its index.
    int depth;
    Move move;
    int move_index;
    int last_value; // the reported value after the previous pass
    bool dropped;
    bool dropped_before;
    bool fail_high;
    bool easy_move;
    bool time_up;
};

// How the thread's search is stopped.
struct ThreadControl {
    std::jmp_buf abort_point;
    bool can_stop;
    std::atomic<bool> stop;     // release on write, acquire on read
    std::atomic<bool> finished; // release on write, acquire on read
    int check_countdown;
    int check_interval;
    double last_info_time;
};

// A cache line of its own for each thread's record: both threads write their
// counters and flags on every node, and neighbouring data must not share a line.
struct alignas(64) ThreadContext {
    int index; // 0 the main thread, 1 the helper (set by search_clear)
    bool is_main() const { return index == 0; }
    bool is_helper() const { return index != 0; }
    ThreadControl control;
    Board board; // the board the tree search changes
    SearchInfo info;
    RootState root;
    BestLine root_best;
    BestLine reported_best;
    HistoryTables tables;
    // The quiet-check limit the thread's last horizon gave its quiescence
    // search, which the razor and a shallow null move take over.
    int horizon_check_limit;
    SearchParams params;
    EvalCaches eval; // the thread's pawn and material caches
};

extern ThreadContext thread_context[ThreadCount];

// Per-thread search contexts and the second search thread.
#pragma once

#include <atomic>

#include "eval/eval_caches.h"
#include "search/search.h"
#include "search/sort.h"

constexpr int ThreadCount = KAVO_THREADS;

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
    int qs_check_limit;
    SearchParams params;
    EvalCaches eval; // the thread's pawn and material caches
};

extern ThreadContext thread_context[ThreadCount];

extern std::atomic<bool> second_thread_quit;

void second_thread_start();
void second_thread_wake();
void thread_main(int index);
// Sets the second thread's stop until it has finished its search.
void second_thread_wait();
// Before the process ends: the second thread stops and leaves its loop.
void second_thread_end();

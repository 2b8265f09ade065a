// Per-thread search contexts and the second search thread.
#pragma once

#include <atomic>

#include "eval/caches.h"
#include "search/params.h"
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
    // The quiet-check limit the thread's last horizon gave its quiescence
    // search, which the razor and a shallow null move take over.
    int horizon_check_limit;
    SearchParams params;
    EvalCaches eval; // the thread's pawn and material caches
};

extern ThreadContext thread_context[ThreadCount];

extern std::atomic<bool> second_thread_quit;

// The front end reaches the thread records through two doors alone.
//
// Stop: every thread's search is told to stop; and whether the main
// thread's has been told.
void threads_stop();
bool threads_stop_requested();

// The answer: the main thread's reported line, with the figures printed
// beside it, as the last search left them.
struct SearchAnswer {
    const BestLine& best;
    double time;  // seconds of the main thread's search
    double cpu;   // its share of processor time
    double speed; // nodes per second of all threads added
};
SearchAnswer search_answer();
// A book move as the answer, with a one-move variation that the empty root
// result does not replace.
void search_answer_book(Move m);

// Every thread's evaluation caches: taken once at the set-up, emptied
// when the weights change.
void threads_eval_caches_alloc();
void threads_eval_caches_clear();

void second_thread_start();
void second_thread_wake();
void thread_main(int index);
// Sets the second thread's stop until it has finished its search.
void second_thread_wait();
// Before the process ends: the second thread stops and leaves its loop.
void second_thread_end();

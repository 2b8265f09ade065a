// The second search thread, and the doors through which the front end
// reaches the thread records.
#pragma once

#include <atomic>

#include "search/context.h"
#include "search/search.h"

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
// Sets the second thread's stop until it has finished its search.
void second_thread_wait();
// Before the process ends: the second thread stops and leaves its loop.
void second_thread_end();

// The thread records and the second search thread, and the doors through
// which the front end reaches them.
#pragma once

#include "search/context.h"
#include "search/search.h"

// The front end reaches the thread records through these doors alone.
//
// Set-up and end: every thread's evaluation caches taken and the second
// thread started (kavo1 starts none), once; before the process ends, the
// second thread stops and leaves its loop.
void threads_init();
void threads_end();

// Stop: every thread's search is told to stop; and whether the main
// thread's has been told.
void threads_stop();
bool threads_stop_requested();
// The second thread's search has finished (it is told to stop until it
// has): the shared records are the main thread's alone again.
void threads_wait();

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

// Every thread's evaluation caches emptied, when the weights change.
void threads_eval_caches_clear();
// The main thread's evaluation caches, for an evaluation outside any search
// (kavo-tool eval).
EvalCaches& threads_main_eval_caches();

// The search's own door: the second thread starts its search.
void second_thread_wake();

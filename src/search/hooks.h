// What the search asks of the front end: installed at start-up, each does
// nothing until then. Only the main thread calls them.
#pragma once

#include "search/best_line.h"

struct SearchHooks {
    void (*poll)();                 // carries out the commands waiting on input
    void (*lines_clear)(int count); // empties the first count MultiPV lines
    // The iteration's count MultiPV lines are complete; 0 at the start of a
    // search: no iteration has completed yet.
    void (*lines_done)(int count);
    // The main thread's new best line of the pass, its greatest height and
    // its seconds: the MultiPV table and its report.
    void (*pv_lines)(int pass, const BestLine& best, int seldepth, double time);
    void (*currmove)(Move m, int number); // the root move being searched, from 1
    void (*hashfull)();                   // the table's fill
};

extern SearchHooks search_hooks;

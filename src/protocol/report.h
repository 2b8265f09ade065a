// The search reports: "info" lines, the MultiPV table and "bestmove".
#pragma once

#include <cstdint>

#include "position/move.h"
#include "search/search.h"

constexpr int PvTextSize = 512;

struct PvLine {
    int mate_distance;
    int depth;
    int seldepth;
    int value; // ValueNone marks an empty entry
    double time;
    int64_t nodes;
    char pv[PvTextSize];
};

extern PvLine pv_lines[MultiPvMax];

void pv_lines_clear(int count);
int mate_distance(int value);

// The main thread's new best line of the pass into the MultiPV table, and
// the table's lines up to it once the search has run long enough.
void pv_lines_report(int pass, const BestLine& best, int seldepth, double time);
// "info currmove": the main thread's root move and its number from 1.
void currmove_send(Move m, int number);
void hashfull_report();
// The search's calls into the front end: the reports above and the input
// polling.
void report_hooks_install();
void send_best_move();

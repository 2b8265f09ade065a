// The search reports: "info" lines, the MultiPV table and "bestmove".
#pragma once

#include <cstdint>

#include "position/move.h"
#include "search/search.h"

constexpr int PvTextSize = 512;

struct PvLine {
    int pass;  // the MultiPV pass that found it
    Move move; // its first move
    int mate_distance;
    int depth;
    int seldepth;
    int value; // ValueNone marks an empty entry
    double time;
    int64_t nodes;
    char pv[PvTextSize];
};

extern PvLine pv_lines[MultiPvMax];

// Empties the first count lines of the table.
void pv_lines_clear(int count);
// Moves to mate in a score, 0 for an ordinary one.
int mate_distance(int value);

// The search's calls into the front end: the MultiPV table and its lines,
// the current move, the table's fill, and the input polling.
void report_hooks_install();
// The final answer: for each MultiPV line number the deepest line the
// search has, unless the client holds it already (a short search's lines
// are held back), the progress line, the table's fill and "bestmove".
void send_best_move();

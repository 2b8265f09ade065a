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
extern Move multipv_best_moves[MultiPvMax];

void pv_lines_clear(int count);
int mate_distance(int value);

void pv_report(int thread);
void currmove_report(int thread);
void hashfull_report();
void send_best_move();

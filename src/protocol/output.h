// Protocol lines on standard output, error messages on standard error, and
// the search reports ("info" lines, the MultiPV table, "bestmove").
#pragma once

#include <cstddef>
#include <cstdint>

#include "position/move.h"

constexpr int SendBufferSize = 4096;
constexpr int MultiPvMax = 10;
constexpr int PvTextSize = 512;

struct BestLine {
    Move move;
    int value;
    int flags; // 0 while empty, else a bound
    int depth;
    uint16_t pv[256];
};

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

void send(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void* my_malloc(size_t size);

void best_line_clear(BestLine& line);
void pv_lines_clear(int count);
int mate_distance(int value);

void pv_report(int thread);
void currmove_report(int thread);
void hashfull_report();
void send_best_move();

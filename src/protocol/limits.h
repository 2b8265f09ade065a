// Reading "go" and turning its clock into the search's time limits.
#pragma once

#include <cstdint>

#include "search/search.h"

// The search limits of a "go" line for the given side to move.
SearchLimits parse_go(const char* line, int side);

struct GoArguments {
    double wtime, btime, winc, binc; // seconds, -1 when absent
    int movestogo;
    double movetime;
    int depth, mate;
    int64_t nodes; // -1 when absent
    bool infinite, ponder;
};

// The arguments of a "go" line.
GoArguments go_arguments_read(const char* line);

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

// What a fixed move time keeps back for the answer to leave the engine:
// this many seconds, or half the time when it is shorter.
constexpr double MoveTimeMargin = 0.050;

// The limit of both the soft and the hard time for "movetime" seconds.
double movetime_limit(double movetime);

// Every argument absent.
GoArguments go_arguments_none();
// The arguments of a "go" line.
GoArguments go_arguments_read(const char* line);

// The limits from the arguments for the given side to move.
SearchLimits parse_go_limits(const GoArguments& args, int side);

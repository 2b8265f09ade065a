// Reading "go" and turning its clock into the search's time limits.
#pragma once

// Reads the arguments of a "go" line and prepares search_limits.
void parse_go(const char* line);

struct GoArguments {
    double wtime, btime, winc, binc; // seconds, -1 when absent
    int movestogo;
    double movetime;
    int depth, mate;
    bool infinite, ponder;
};

// Every argument absent.
GoArguments go_arguments_none();
// The arguments of a "go" line.
GoArguments go_arguments_read(const char* line);

// The limits from the arguments for the given side to move.
void parse_go_limits(const GoArguments& args, int side);

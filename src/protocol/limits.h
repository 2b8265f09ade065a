// Reading "go" and turning its clock into the search's time limits.
#pragma once

#include <cstdint>

#include "search/search.h"

// The search limits of a "go" line for the position: its side to move's
// clock, and the moves named after "searchmoves" that are legal in it.
SearchLimits parse_go(const char* line, const Board& board);

struct GoArguments {
    double wtime, btime, winc, binc; // seconds, -1 when absent
    int movestogo;
    double movetime;
    int depth, mate;
    int64_t nodes; // -1 when absent
    bool infinite, ponder;
    // The legal moves named after "searchmoves", in the order of the
    // position's legal move list; none when no board was given.
    MoveList searchmoves;
};

// The arguments of a "go" line. The words after "searchmoves" up to the
// next keyword are read as moves on board, when one is given; those that
// name no legal move are skipped.
GoArguments go_arguments_read(const char* line, const Board* board);

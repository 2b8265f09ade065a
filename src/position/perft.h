// Perft: the leaf count of the legal move tree, checked against published
// counts. Only the tests and kavo-tool call it.
#pragma once

#include <cstdint>

#include "position/board.h"

// The number of legal move sequences of depth plies from the board (1 at
// depth 0). The moves are made and unmade on the board, which is left as
// it was.
uint64_t perft(Board& board, int depth);

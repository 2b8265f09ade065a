// Shared by the unit tests.
#pragma once

#include "position/board.h"

// Builds the start-up tables and runs the one-time engine set-up, once per
// test process.
void test_engine_setup();

// A board from a FEN that must be good.
Board test_board(const char* fen);

// Colour mirror: board flipped top to bottom, colours, castling rights and
// side to move exchanged.
Board test_mirror(const Board& board);

// Shared by the unit tests.
#pragma once

#include <string>

#include "eval/eval_caches.h"
#include "position/board.h"
#include "position/move.h"

// The search's history threshold under the default "History Threshold" of
// 70: 70 % of the history ratio's maximum (16384), rounded.
constexpr int DefaultHistoryThreshold = 11469;

// Builds the start-up tables and runs the one-time engine set-up, once per
// test process.
void test_engine_setup();

// What every "setoption" sets in motion: the search settings and the
// evaluation set up anew from the options (weights, piece-square table,
// emptied caches), the book opened again.
void test_options_apply();
// Sets an option and applies the options.
void test_option_set(const char* name, const char* value);

// The main search thread's evaluation caches (allocated by the set-up).
EvalCaches& test_eval_caches();

// The front end's final answer ("info" summary and "bestmove").
void test_send_best_move();
// Value and variation text of MultiPV line k of the last search.
int test_pv_line_value(int k);
std::string test_pv_line_text(int k);

// A board from a FEN that must be good.
Board test_board(const char* fen);

// Colour mirror: board flipped top to bottom, colours, castling rights and
// side to move exchanged.
Board test_mirror(const Board& board);

// The move of a coordinate text on board; a test failure when it is none.
Move text_move(const Board& board, const char* text);

// Coordinate text of the same move on the colour-mirrored board.
std::string mirror_text(const char* text);

// A square from its name ("e4").
inline int square_of(const char* name) {
    return square_make(name[0] - 'a', name[1] - '1');
}

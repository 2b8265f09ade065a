// Start-up, the command loop and the engine's state flags.
#pragma once

#include <cstdio>

#include "position/board.h"

constexpr int LineBufferSize = 65536;

extern Board game_board;
extern bool game_board_ok; // false after a reported FEN or position: never searched
extern bool engine_ready;
extern bool searching;
extern bool hold_bestmove;
extern bool bestmove_pending;

[[noreturn]] void engine_main();
[[noreturn]] void uci_loop();
void uci_step();
void uci_execute(char* line); // carries out one command line
void engine_init();
// Start-up steps after the banner: option defaults and the constant tables,
// in their fixed order.
void engine_tables_init();

// The text of a position command after "position ": the first "fen " gives
// the FEN (else the initial position), the first "moves " the moves to play.
// A move that is malformed or not legal ends the list unplayed. Returns
// false when the position was reported as unusable.
bool position_from_text(Board& board, const char* text);
void read_line(char* buffer, int size);
bool my_file_read_line(FILE* stream, char* buffer, int size);

// Shared by the kavo-tool subcommands.
#pragma once

#include "position/board.h"

// Sets up the engine's constant tables and evaluation set-up once.
void tool_init();

// Reads a position given as a bare FEN, as "startpos [moves ...]" or as
// "fen <FEN> [moves ...]" (the text of a position command after
// "position "). Reports and returns false when the position is unusable.
bool tool_read_position(const char* text, Board& board);

// Calls visit for the position in argv[first] when there is one, else for
// each line of standard input. Returns the process exit code.
int tool_for_each_position(int argc, char** argv, int first,
                           void (*visit)(Board& board, const char* text));

// Subcommands; each returns the process exit code.
int tool_show(int argc, char** argv);
int tool_perft(int argc, char** argv);
int tool_divide(int argc, char** argv);
int tool_eval(int argc, char** argv);
int tool_see(int argc, char** argv);
int tool_bench(int argc, char** argv);
int tool_bench_positions(int argc, char** argv);

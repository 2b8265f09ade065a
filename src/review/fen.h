// FEN text of the review: the check of a game's FEN tag before the board
// reads it, and the FEN of a position reached, for the engines.
#pragma once

#include <string>

#include "position/board.h"

// Why the text is no FEN a game may start from, or null when it is one:
// six fields (the two clocks may be missing), each well formed, one king a
// side, at most eight pawns and sixteen men a side, no pawn on the first
// or last rank, the side not to move not in check. A FEN that passes is one
// board_from_fen reads without a report.
const char* fen_problem(const char* fen);

// The full-move number of a FEN that passed fen_problem (1 when missing).
int fen_fullmove(const char* fen);

// The FEN of the board, with the full-move number given.
std::string fen_of(const Board& board, int fullmove);

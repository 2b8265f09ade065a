// Standard algebraic notation (SAN) over the engine's board and its legal
// move lists: the text of a legal move, and the move a text names.
#pragma once

#include <string>

#include "position/movegen.h"

// The SAN of a legal move of the board: "Nbd7", "exd6", "e8=Q+", "O-O-O",
// "Qh4#". The board is as it was afterwards.
std::string san_of(Board& board, Move m);

// The legal move a move text names, or MoveNone when it names none or more
// than one. Read as real files write moves: SAN with or without its check
// and annotation marks ("Nf3+", "e4!?", "exd6e.p."), castling with O or 0,
// a promotion with or without "=", long algebraic ("Ng1-f3", "e7xd8=Q")
// and coordinates ("e2e4", "e7e8q").
Move san_read(Board& board, const char* text);

// The number of legal moves and, through mate, whether the side to move is
// mated (in check with none).
int legal_move_count(Board& board, bool& mate);

// The "position" command's text: a starting FEN and a list of moves.
#pragma once

#include "position/board.h"
#include "position/movegen.h"

// The text of a position command after "position ": the first "fen " gives
// the FEN (else the initial position), the first "moves " the moves to play.
// Words may be separated by runs of spaces. A move that is malformed or not
// legal is reported and ends the list unplayed. Returns false when the
// position was reported as unusable.
bool position_from_text(Board& board, const char* text);

// The move of legal (the board's legal moves) that a move text names, also
// castling written as the king taking its own rook; MoveNone when the text
// names none of them.
Move legal_move_named(const char* text, const Board& board, const MoveList& legal);

// The engine's state between commands, which the command loop and acting
// on options both read: the game position, whether the one-time set-up has
// run, and the two renewals of what follows the options that the set-up,
// "ucinewgame" and "setoption" each take.
#pragma once

#include "position/board.h"

extern Board game_board;
extern bool game_board_ok; // false after a reported FEN or position: never searched
extern bool engine_ready;  // the one-time set-up, engine_init, has run

// The plain piece-square table, and the game board's sums taken from it.
void piece_square_rebuild();
// Closes the book and opens the one "BookFile" names when "OwnBook" is on.
void book_reopen();

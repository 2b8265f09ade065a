// Legality of single moves, checking moves, legal move lists, mate and
// stalemate.
#pragma once

#include "position/movegen.h"

// En passant is made and unmade on the board to answer.
bool pseudo_move_is_legal(Move m, Board& board);
bool move_is_pseudo_legal(Move m, const Board& board);
bool quiet_move_is_pseudo_legal(Move m, const Board& board);
bool special_move_is_pseudo_legal(Move m, const Board& board);
// Special moves are made and unmade on the board to answer.
bool move_gives_check(Move m, Board& board);
void push_if_check(MoveList& list, Move m, Board& board);
void generate_quiet_checks(MoveList& list, Board& board);
void generate_legal(MoveList& list, Board& board);
bool side_is_mated(const Board& board);
bool side_is_stalemated(Board& board); // tests only

// Placeholder until this part lands.
#include "position/legal.h"

bool pseudo_move_is_legal(Move, Board&) { return false; }
bool move_is_pseudo_legal(Move, const Board&) { return false; }
bool quiet_move_is_pseudo_legal(Move, const Board&) { return false; }
bool special_move_is_pseudo_legal(Move, const Board&) { return false; }
bool move_gives_check(Move, Board&) { return false; }
void push_if_check(MoveList&, Move, Board&) {}
void generate_quiet_checks(MoveList& list, Board&) { list.size = 0; }
void generate_legal(MoveList& list, Board&) { list.size = 0; }
bool side_is_mated(const Board&) { return false; }
bool side_is_stalemated(Board&) { return false; }

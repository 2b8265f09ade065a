// Placeholder until this part lands.
#include "position/movegen.h"

void movelist_remove(MoveList&, int) {}
void movelist_copy(MoveList&, const MoveList&) {}
bool movelist_contains(const MoveList&, Move) { return false; }
void movelist_sort(MoveList&) {}
int move_sort_key(Move) { return 0; }
void movelist_set_order_values(MoveList&) {}
void movelist_filter(MoveList&, Board&, bool (*)(Move, Board&), bool) {}
void generate_captures(MoveList& list, const Board&) { list.size = 0; }
void generate_quiets(MoveList& list, const Board&) { list.size = 0; }
void generate_all(MoveList& list, const Board&) { list.size = 0; }
bool generate_evasions(MoveList& list, const Board&, const Checkers&, bool, bool) { list.size = 0; return false; }
void generate_pseudo_evasions(MoveList& list, const Board&, const Checkers&) { list.size = 0; }
void generate_legal_evasions(MoveList& list, const Board&, const Checkers&) { list.size = 0; }
bool legal_evasion_exists(const Board&, const Checkers&) { return false; }
void generate_castles(MoveList&, const Board&) {}
void push_pawn_move(MoveList&, int, int) {}
void push_promotions(MoveList&, int, int) {}

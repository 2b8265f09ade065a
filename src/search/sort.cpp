// Placeholder until this part lands.
#include "search/sort.h"

// Every answer here is fixed and no state is kept: sort_next yields MoveNone at once, each history
// ratio is the full HistoryMax, and the scoring calls leave their lists untouched.
void history_clear(int) {}
int history_index(Move, const Board&) { return 0; }
int history_ratio(Move, const Board&, int) { return HistoryMax; }
void history_update(Move, int, int, const MoveList&, bool, int) {}
void sort_init(SortState&, Board&, const Checkers&, int, int, Move, int) {}
Move sort_next(SortState&, int) { return MoveNone; }
int capture_value(Move, const Board&) { return 0; }
void score_captures(MoveList&, const Board&) {}
void score_all_moves(MoveList&, const Board&, int, Move, int) {}
bool capture_is_good(Move, const Board&) { return true; }

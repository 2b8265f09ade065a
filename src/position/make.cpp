// Placeholder until this part lands.
#include "position/make.h"

int piece_value[256];
void piece_value_init() {}
void move_make(Board&, Move, UndoInfo&) {}
void move_unmake(Board&, Move, const UndoInfo&) {}
void null_move_make(Board&, UndoInfo&) {}
void null_move_unmake(Board&, const UndoInfo&) {}
void board_remove_man(Board&, int, int, bool) {}
void board_put_man(Board&, int, int, int, bool) {}
void board_move_man(Board&, int, int, int, bool) {}
int opening_psq_compute(const Board&) { return 0; }
int endgame_psq_compute(const Board&) { return 0; }

// Placeholder until this part lands.
#include "position/make.h"

int piece_value[256];

void piece_value_init() {
    for (int code = 0; code < 256; code++) piece_value[code] = -1;
    piece_value[Empty] = piece_value[Edge] = 0;
    piece_value[WhitePawn] = piece_value[BlackPawn] = 100;
    piece_value[WhiteKnight] = piece_value[BlackKnight] = 325;
    piece_value[WhiteBishop] = piece_value[BlackBishop] = 325;
    piece_value[WhiteRook] = piece_value[BlackRook] = 500;
    piece_value[WhiteQueen] = piece_value[BlackQueen] = 1000;
    piece_value[WhiteKing] = piece_value[BlackKing] = 10000;
}
void move_make(Board&, Move, UndoInfo&) {}
void move_unmake(Board&, Move, const UndoInfo&) {}
void null_move_make(Board&, UndoInfo&) {}
void null_move_unmake(Board&, const UndoInfo&) {}
void board_remove_man(Board&, int, int, bool) {}
void board_put_man(Board&, int, int, int, bool) {}
void board_move_man(Board&, int, int, int, bool) {}
int opening_psq_compute(const Board&) { return 0; }
int endgame_psq_compute(const Board&) { return 0; }

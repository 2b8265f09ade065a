// The piece values and the storage of the piece-square table.
#include "position/piece_values.h"

#include "position/board.h"

int piece_value[256];
PieceSquareTable piece_square_table;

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

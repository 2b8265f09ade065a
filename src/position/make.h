// Making and unmaking moves and null moves with incremental updates.
#pragma once

#include "position/board.h"
#include "position/move.h"

struct UndoInfo {
    bool taken;
    int taken_square;
    int taken_piece;
    int taken_pos;
    int pawn_pos;
    int side;
    int castle_flags;
    int en_passant_square;
    int halfmove_clock;
    int capture_square;
    int moved_piece;
    int opening_psq;
    int endgame_psq;
    HashKey key;
    HashKey pawn_key;
    HashKey material_key;
};

void move_make(Board& board, Move m, UndoInfo& undo);
void move_unmake(Board& board, Move m, const UndoInfo& undo);
void null_move_make(Board& board, UndoInfo& undo);
void null_move_unmake(Board& board, const UndoInfo& undo);

void board_remove_man(Board& board, int square, int code, bool update);
void board_put_man(Board& board, int square, int code, int pos, bool update);
void board_move_man(Board& board, int from, int to, int code, bool update);

int opening_psq_compute(const Board& board);
int endgame_psq_compute(const Board& board);

// Making and unmaking moves and null moves with incremental updates.
#pragma once

#include "position/board.h"
#include "position/keys.h"
#include "position/move.h"

struct UndoInfo {
    bool taken;
    int taken_square;
    int taken_piece;
    int taken_pos;
    int pawn_pos;
    BoardState state; // the board's before the move
};

void move_make(Board& board, Move m, UndoInfo& undo);
void move_unmake(Board& board, Move m, const UndoInfo& undo);
void null_move_make(Board& board, UndoInfo& undo);
void null_move_unmake(Board& board, const UndoInfo& undo);

// The key m leads to, for a table prefetch ahead of the make: exact for
// every move but castling, promotions, en passant captures and a double
// step that grants en passant.
inline HashKey key_after(const Board& board, Move m) {
    const int from = move_from(m);
    const int to = move_to(m);
    const int piece = board.squares[from];
    const int flags = board.castle_flags & castle_keep[from] & castle_keep[to];
    HashKey key = board.key ^ zobrist_random[KeySideIndex] ^
                  castle_key[board.castle_flags ^ flags] ^ key_piece(piece, from) ^
                  key_piece(piece, to);
    if (board.en_passant_square != SquareNone) key ^= key_ep(board.en_passant_square);
    if (board.squares[to] != Empty) key ^= key_piece(board.squares[to], to);
    return key;
}

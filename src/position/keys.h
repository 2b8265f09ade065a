// Zobrist keys: the whole position (the book format's key), the pawns, the
// material signature.
#pragma once

#include "position/board.h"

extern const HashKey zobrist_random[781];
extern HashKey castle_key[16];

void castle_key_init();

inline HashKey key_piece(int code, int square) {
    return zobrist_random[64 * (piece12_from_code[code] ^ 1) + mailbox_to64[square]];
}
inline HashKey key_castle(int flags) {
    return castle_key[flags];
}
inline HashKey key_ep(int square) {
    return zobrist_random[768 + (square & 15)];
}
inline HashKey key_side(int side) {
    return side == White ? zobrist_random[780] : 0;
}
inline HashKey material_entry(int piece12, int n) {
    return zobrist_random[16 * piece12 + n];
}

HashKey key_compute(const Board& board);
HashKey pawn_key_compute(const Board& board);
HashKey material_key_compute(const Board& board);

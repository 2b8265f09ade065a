// Zobrist keys: the whole position (the book format's key), the pawns, the
// material signature.
#pragma once

#include "position/board.h"

// Regions of zobrist_random after the 768 man-on-square entries.
constexpr int KeyCastleIndex = 768;    // + bit number of the castling right
constexpr int KeyEnPassantIndex = 772; // + file, a = 0
constexpr int KeySideIndex = 780;      // White to move
constexpr int ZobristSize = 781;

extern const HashKey zobrist_random[ZobristSize];
extern HashKey castle_key[CastleAll + 1]; // by castle_flags

void castle_key_init();

// The book format numbers the men black pawn, white pawn, black knight, ...:
// piece12 with its colour bit flipped (^ 1), so that the key is the book's.
inline HashKey key_piece(int code, int square) {
    return zobrist_random[64 * (piece12_from_code[code] ^ 1) + mailbox_to64[square]];
}
inline HashKey key_castle(int flags) {
    return castle_key[flags];
}
inline HashKey key_ep(int square) {
    return zobrist_random[KeyEnPassantIndex + square_column(square) - FileA];
}
inline HashKey key_side(int side) {
    return side == White ? zobrist_random[KeySideIndex] : 0;
}
inline HashKey material_entry(int piece12, int n) {
    return zobrist_random[16 * piece12 + n];
}

HashKey key_compute(const Board& board);
HashKey pawn_key_compute(const Board& board);
HashKey material_key_compute(const Board& board);

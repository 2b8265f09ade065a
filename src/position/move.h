// The 16-bit move encoding and its coordinate text.
#pragma once

#include "position/board.h"

// bits 0-5 to (square64), 6-11 from (square64), 12-13 promotion piece
// (knight, bishop, rook, queen), 14-15 kind.
using Move = int;

constexpr Move MoveNone = 0;
constexpr Move MoveNull = 11;

constexpr int MoveNormal = 0;
constexpr int MoveCastle = 0x4000;
constexpr int MovePromote = 0x8000;
constexpr int MoveEnPassant = 0xC000;
constexpr int MoveKindMask = 0xC000;

constexpr int PromoteKnight = 0x8000, PromoteBishop = 0x9000, PromoteRook = 0xA000,
              PromoteQueen = 0xB000;

extern const int promotion_piece[4]; // by bits 12-13, without colour

inline Move move_make_squares(int from, int to, int flags) {
    return (mailbox_to64[from] << 6) | mailbox_to64[to] | flags;
}
inline int move_from(Move m) {
    return mailbox_from64[(m >> 6) & 63];
}
inline int move_to(Move m) {
    return mailbox_from64[m & 63];
}

inline bool move_is_valid(Move m) {
    return m > 0 && m <= 0xFFFF && m != MoveNull;
}
inline bool move_promotes(Move m) {
    return (m & MoveKindMask) == MovePromote;
}
inline bool move_underpromotes(Move m) {
    return move_promotes(m) && (m & 0xF000) != PromoteQueen;
}
inline bool move_castles(Move m) {
    return (m & MoveKindMask) == MoveCastle;
}
inline bool move_takes_en_passant(Move m) {
    return (m & MoveKindMask) == MoveEnPassant;
}
// Promotion or en passant: the highest bit of the kind field.
inline bool move_is_special_capture(Move m) {
    return (m & 0x8000) != 0;
}

int move_promotion_code(Move m);

bool move_captures(Move m, const Board& board);
bool move_captures_or_promotes(Move m, const Board& board);
int move_captured_code(Move m, const Board& board);

bool move_to_text(Move m, char* text, int size);
Move move_from_text(const char* text, const Board& board);
bool pv_to_text(const uint16_t* pv, char* text, int size);

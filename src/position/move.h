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
constexpr int MoveFlagsMask = 0xF000;   // kind and promotion piece
constexpr int MoveSquaresMask = 0x0FFF; // from and to

constexpr int PromoteKnight = 0x8000, PromoteBishop = 0x9000, PromoteRook = 0xA000,
              PromoteQueen = 0xB000;

extern const int promotion_piece[4]; // by bits 12-13, without colour

// A move from and to square64 indexes, of kind normal.
inline Move move_make64(int from64, int to64) {
    return (from64 << 6) | to64;
}
inline Move move_make_squares(int from, int to, int flags) {
    return move_make64(mailbox_to64[from], mailbox_to64[to]) | flags;
}
inline int move_from64(Move m) {
    return (m >> 6) & 63;
}
inline int move_to64(Move m) {
    return m & 63;
}
inline int move_from(Move m) {
    return mailbox_from64[move_from64(m)];
}
inline int move_to(Move m) {
    return mailbox_from64[move_to64(m)];
}
// The from and to fields alone: equal for the promotions of one pawn step.
inline int move_squares(Move m) {
    return m & MoveSquaresMask;
}
inline int move_kind(Move m) {
    return m & MoveKindMask;
}
// Kind and promotion piece: PromoteKnight .. PromoteQueen for a promotion.
inline int move_flags(Move m) {
    return m & MoveFlagsMask;
}
// 0 knight, 1 bishop, 2 rook, 3 queen; meaningful only for a promotion.
inline int move_promotion_index(Move m) {
    return (m >> 12) & 3;
}

inline bool move_is_valid(Move m) { // tests only
    return m > 0 && m <= 0xFFFF && m != MoveNull;
}
inline bool move_promotes(Move m) {
    return move_kind(m) == MovePromote;
}
inline bool move_underpromotes(Move m) {
    return move_promotes(m) && move_flags(m) != PromoteQueen;
}
inline bool move_castles(Move m) {
    return move_kind(m) == MoveCastle;
}
inline bool move_takes_en_passant(Move m) {
    return move_kind(m) == MoveEnPassant;
}
// Promotion or en passant: the highest bit of the kind field.
inline bool move_is_special_capture(Move m) {
    return (m & MovePromote) != 0;
}

// The promoted man's code, coloured by the rank it lands on.
inline int move_promotion_code(Move m) {
    return promotion_piece[move_promotion_index(m)] |
           (square_row(move_to(m)) == Row8 ? WhiteFlag : BlackFlag);
}

bool move_captures(Move m, const Board& board); // tests only
bool move_captures_or_promotes(Move m, const Board& board);
int move_captured_code(Move m, const Board& board);

bool move_to_text(Move m, char* text, int size);
Move move_from_text(const char* text, const Board& board);
bool pv_to_text(const uint16_t* pv, char* text, int size);

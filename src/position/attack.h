// Difference-indexed attack tables and the attack tests built on them.
#pragma once

#include "position/board.h"
#include "position/rays.h"

// Tables indexed by a square difference (to - from, -119..119) are stored
// with an offset; the pointers below make table[difference] read directly.
constexpr int DeltaOffset = 119;
constexpr int DeltaSize = 239;

inline int line_step_data[DeltaSize];
inline int attack_kinds_data[DeltaSize];
inline int square_distance_data[DeltaSize];
inline int slider_kinds_data[35];

inline constexpr int* line_step = line_step_data + DeltaOffset;
inline constexpr int* attack_kinds = attack_kinds_data + DeltaOffset;
inline constexpr int* square_distance = square_distance_data + DeltaOffset;
inline constexpr int* slider_kinds = slider_kinds_data + 17;

// King-zone lists: for (attacker kind, king - attacker) up to two offsets
// from the attacker to a square next to the king, ended by 0.
inline int zone_kind[256];
inline int zone_count[4][256];      // [kind][difference + DeltaOffset]
inline int zone_offsets[4][256][4]; // [kind][difference + DeltaOffset][]

// Rank-bit tables (bit i stands for row Row1 + i).
inline int rank_bit[16];
inline int ranks_below[16];
inline int ranks_up_to[16];
inline int ranks_above[16];
inline int ranks_next1[16];
inline int ranks_next2[16];
inline int ranks_next3[16];
inline int ranks_lowest[256];
inline int ranks_highest[256];
inline int ranks_count[256];
inline int ranks_reversed[256];

struct Checkers {
    int count;
    int square[3];
    int step[3]; // from the king toward a sliding checker, 0 for pawn or knight
};

void attack_tables_init();
void distance_init();
void rank_bits_init();

bool square_attacked_by(const Board& board, int target, int colour);
bool side_in_check(const Board& board);
bool position_is_legal(const Board& board); // tests only

// Whether the squares between from and to are empty: true for two squares
// on no common line (a knight's jump apart, say). Inline, like the next:
// the exchange evaluator asks it of every piece.
inline bool ray_is_clear(const Board& board, int from, int to) {
    return ray_gap_empty(board, ray_tables.line_ray[to - from + DeltaOffset], from, to);
}

// Whether a man of the given code on from attacks to.
inline bool piece_attacks_square(const Board& board, int code, int from, int to) {
    return (code & attack_kinds[to - from]) != 0 && ray_is_clear(board, from, to);
}

// Whether the man on square stands alone between the king of colour and an
// enemy slider moving along their line. Inline: the legality test of every
// move asks it.
inline bool square_is_pinned(const Board& board, int square, int colour) {
    const int king = board.piece_list[colour][0];
    const int step = line_step[king - square];
    if (step == 0 || ray_end(board, square, step) != king) return false;
    const int code = board.squares[ray_end(board, square, -step)];
    return (code & colour_flag(colour ^ 1)) != 0 && (code & slider_kinds[step]) != 0;
}

void checkers_find(const Board& board, Checkers& out);

// What a searcher knows of the check at a node before looking: nothing, or
// that there is none (the move that led there was found to give no check).
enum class Check : bool { Unknown, None };

// The checkers, scanned for only when a check is possible.
inline void checkers_find(const Board& board, Checkers& out, Check known) {
    if (known == Check::Unknown) {
        checkers_find(board, out);
        return;
    }
    out.count = 0;
    out.square[0] = SquareNone;
    out.step[0] = 0;
}

// Whether a knight, bishop, rook or queen reaches a square next to the
// enemy king: the king-zone lists give at most two such squares per (kind,
// difference); a slider needs the way there empty. Off-board squares hold
// Edge. Inline: the king attack of every evaluation asks it of each piece.
inline bool piece_attacks_king_zone(const Board& board, int code, int from, int king) {
    const int kind = zone_kind[code];
    const int* offsets = zone_offsets[kind][king - from + DeltaOffset];
    for (; *offsets != 0; offsets++) {
        const int to = from + *offsets;
        if (board.squares[to] == Edge) continue;
        if (kind == 0) return true;
        if (ray_is_clear(board, from, to)) return true;
    }
    return false;
}

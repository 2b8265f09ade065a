// The board's occupancy as 64 bits (all men, and each colour's) and the ray
// masks read against it: the first man along a line, and whether the
// squares between two are empty, each found without walking the line square
// by square.
#pragma once

#include <bit>
#include <cstdint>

#include "position/board.h"

// The number of bits set. The portable x86 targets have no instruction for
// it, and std::popcount there calls a library routine: the bit-parallel sum
// inline is quicker.
inline int bit_count(uint64_t bits) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((bits * 0x0101010101010101u) >> 56);
#else
    return std::popcount(bits);
#endif
}

// A square's bit in the occupancy words.
constexpr uint64_t square_bit(int sq) {
    return uint64_t(1) << square_to64(sq);
}

// The eight line steps, the queen's list, indexed 0..7; the first four lead
// down the 64-square numbering, the last four up it.
inline constexpr std::span<const int, 8> RaySteps{QueenSteps, 8};
constexpr int RayNone = 8; // a step that is no line step (a knight's jump)

constexpr int ray_index(int step) {
    for (int d = 0; d < 8; d++)
        if (RaySteps[d] == step) return d;
    return RayNone;
}

struct RayTables {
    uint64_t beyond[9][64]; // [ray][square64]: the squares past the square, to the edge
    uint64_t reach[6][64];  // [kind][square64]: a piece's targets on an empty board
    int16_t edge[8][64];    // [ray][square64]: the off-board square the ray ends on
    int8_t index[67];       // [step + 33]: ray_index of every step a man can make
    int8_t line_ray[239];   // [difference + 119]: the ray joining two squares, RayNone off a line
    constexpr RayTables() : beyond(), reach(), edge(), index(), line_ray() {
        for (int d = 0; d < 8; d++)
            for (int i = 0; i < 64; i++) {
                int sq = square_from64(i) + RaySteps[d];
                for (; square_on_board(sq); sq += RaySteps[d]) beyond[d][i] |= square_bit(sq);
                edge[d][i] = int16_t(sq);
                const int step = RaySteps[d];
                const bool diagonal = step == -17 || step == -15 || step == 15 || step == 17;
                reach[diagonal ? KindBishop : KindRook][i] |= beyond[d][i];
                reach[KindQueen][i] |= beyond[d][i];
                if (square_on_board(square_from64(i) + RaySteps[d]))
                    reach[KindKing][i] |= square_bit(square_from64(i) + RaySteps[d]);
            }
        for (int i = 0; i < 64; i++)
            for (const int jump : steps_of(KnightSteps))
                if (square_on_board(square_from64(i) + jump))
                    reach[KindKnight][i] |= square_bit(square_from64(i) + jump);
        for (int step = -33; step <= 33; step++) index[step + 33] = int8_t(ray_index(step));
        for (int8_t& d : line_ray) d = RayNone;
        for (int d = 0; d < 8; d++)
            for (int k = 1; k <= 7; k++) line_ray[k * RaySteps[d] + 119] = int8_t(d);
    }
};
inline constexpr RayTables ray_tables;

// The first square past sq along step that is not empty: a man, or the
// off-board square where the line leaves the board. Both are computed and
// one is chosen by a mask, without a branch: which one it is follows no
// pattern the processor could learn. (The guard bit only keeps the bit scan
// defined when the line holds no man.)
inline int ray_end_at(const Board& board, int sq, int d, bool up) {
    const int i = square_to64(sq);
    const uint64_t men = ray_tables.beyond[d][i] & board.occupied;
    const int first =
        up ? std::countr_zero(men | uint64_t(1) << 63) : 63 - std::countl_zero(men | uint64_t(1));
    const int edge = ray_tables.edge[d][i];
    const int pick = -int(men != 0);
    return edge ^ ((square_from64(first) ^ edge) & pick);
}

template <int Step> inline int ray_end(const Board& board, int sq) {
    constexpr int d = ray_index(Step); // folded here, not searched at run time
    static_assert(d != RayNone);
    return ray_end_at(board, sq, d, Step > 0);
}

inline int ray_end(const Board& board, int sq, int step) {
    return ray_end_at(board, sq, ray_tables.index[step + 33], step > 0);
}

// The squares a slider on sq reaches along step (sq excluded): the empty
// ones and the first man, if there is one before the edge. The guard bit
// stands for no man: no square lies past it.
template <int Step> inline uint64_t ray_attacks(const Board& board, int sq) {
    constexpr int d = ray_index(Step);
    static_assert(d != RayNone);
    const uint64_t ray = ray_tables.beyond[d][square_to64(sq)];
    const uint64_t men = ray & board.occupied;
    const int first = Step > 0 ? std::countr_zero(men | uint64_t(1) << 63)
                               : 63 - std::countl_zero(men | uint64_t(1));
    return ray & ~ray_tables.beyond[d][first];
}

// The empty squares along step from sq, up to the first man or the edge.
template <int Step> inline uint64_t ray_empty_squares(const Board& board, int sq) {
    return ray_attacks<Step>(board, sq) & ~board.occupied;
}

// The squares a slider on sq reaches along all of its steps.
template <int... Steps>
inline uint64_t slider_attacks(StepPack<Steps...>, const Board& board, int sq) {
    return (... | ray_attacks<Steps>(board, sq));
}

// Whether every square strictly between from and to is empty, to lying
// along ray d from from. The row RayNone is empty: none lie between.
inline bool ray_gap_empty(const Board& board, int d, int from, int to) {
    const uint64_t between =
        (ray_tables.beyond[d][square_to64(from)] ^ ray_tables.beyond[d][square_to64(to)]) &
        ~square_bit(to);
    return (between & board.occupied) == 0;
}

// A root result and the variations of the search: a variation is an array
// of moves ended by 0.
#pragma once

#include <cstdint>

#include "position/move.h"
#include "search/value.h"

// A root result: the move, its value and bound, the depth and the
// variation.
struct BestLine {
    Move move;
    int value;
    int flags; // 0 while empty, else a bound
    int depth;
    uint16_t pv[MaxHeight];
};

inline void best_line_clear(BestLine& line) {
    line.move = MoveNone;
    line.value = ValueNone;
    line.flags = 0;
    line.depth = 0;
    line.pv[0] = MoveNone;
}

// pv = m followed by the child's variation, its ending 0 included; at most
// PvMoveMax moves are kept.
inline void pv_cat(uint16_t* pv, Move m, const uint16_t* child) {
    pv[0] = uint16_t(m);
    int i = 0;
    for (; child[i] != MoveNone && i + 1 < PvMoveMax; i++) pv[i + 1] = child[i];
    pv[i + 1] = MoveNone;
}

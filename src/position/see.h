// Static exchange evaluation of a move on its destination square.
#pragma once

#include "position/move.h"

// Per colour, a stack of the squares of the men attacking the target,
// ordered by piece code with the smallest on top (the last entry).
constexpr int SeeStackSize = 16; // every man of one colour
struct SeeLists {
    int count[2];
    int square[2][SeeStackSize];
};

int see_move(Move m, const Board& board);
// Whether see_move(m, board) >= threshold, mostly answered without the
// exchange.
bool see_at_least(Move m, const Board& board, int threshold);
void see_add(SeeLists& lists, const Board& board, int square);
void see_attackers(SeeLists& lists, const Board& board, int target, int colour);
int see_exchange(SeeLists& lists, const Board& board, int colour, int target, int value);

// Static exchange evaluation of a move on its destination square.
#pragma once

#include "position/move.h"

struct SeeLists {
    int count[2];
    int square[2][16];
};

int see_move(Move m, const Board& board);
void see_add(SeeLists& lists, const Board& board, int square);
void see_attackers(SeeLists& lists, const Board& board, int target, int colour);
int see_exchange(SeeLists& lists, const Board& board, int colour, int target, int value);

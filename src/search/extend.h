// One-ply extensions of the moves about to be searched.
#pragma once

#include "position/attack.h"
#include "position/move.h"

// The child's remaining depth after m. child_check is Check::None when the
// rules found that m gives no check, which spares the child its own test.
int search_new_depth(int depth, Move m, Board& board, bool single_reply, bool pv_node,
                     int capture_flag, int& child_capture_flag, Check& child_check);

// True when a pawn of the given colour standing on the square would be
// passed: no pawn of either colour ahead of it on its column and no enemy
// pawn ahead of it on the columns beside. Read on the board before the move.
bool pawn_passed_on(const Board& board, int square, int colour);

// One-ply extensions of the moves about to be searched.
#pragma once

#include "position/move.h"

int search_new_depth(int depth, Move m, Board& board, bool single_reply, bool pv_node,
                     int capture_flag, int& child_capture_flag);

// The quiescence search.
#pragma once

#include "position/board.h"

int search_qs(Board& board, int alpha, int beta, int depth, int height, int thread);

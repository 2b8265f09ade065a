// Static evaluation from the side to move's point of view.
#pragma once

#include "position/board.h"

int evaluate(const Board& board, int alpha, int beta, int thread);

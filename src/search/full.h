// The principal-variation search below the root.
#pragma once

#include "position/move.h"

constexpr int NodePV = 0;
constexpr int NodeNonPV = 1;

int search_full(Board& board, int alpha, int beta, int depth, int height, uint16_t* pv,
                int node_type, int capture_flag, int thread);
int futility_gain(Move m, const Board& board);

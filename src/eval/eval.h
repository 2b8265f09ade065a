// Static evaluation from the side to move's point of view.
#pragma once

#include "eval/eval_caches.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "position/board.h"

int evaluate(EvalCaches& caches, const Board& board, int alpha, int beta);

// Parts of evaluate, also read by the eval tool.
// Working draw scales of both colours (sixteenths) before the drawish
// bishops: the material scales, lowered by the lone-file draw patterns
// and the recognisers' draws.
void eval_draw_scales(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn,
                      int scale[2]);
// Adds the fixed patterns (trapped bishops, blocked bishops, cornered
// rooks) to the White-view opening and endgame scores.
void eval_patterns(const Board& board, int& op, int& eg);

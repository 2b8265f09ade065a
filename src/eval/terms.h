// The evaluation's per-call term groups. Each fills per-colour sums from
// that colour's point of view; evaluate weighs White's minus Black's.
#pragma once

#include "eval/material.h"
#include "eval/pawn.h"

// Piece activity: mobility, outposts, rook files, seventh rank, queen.
void activity_eval(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn,
                   int opening[2], int endgame[2]);

// King shelter and storm penalty of a colour (0 without KingSafetyFlag).
int king_shelter_penalty(const Board& board, int square, int colour);
int shelter_penalty(const Board& board, const MaterialInfo& mat, int colour);
// Black's shelter penalty minus White's, through the thread's shelter cache.
struct EvalCaches;
int shelter_difference(EvalCaches& caches, const Board& board, const MaterialInfo& mat);

// Attack sum of colour me against the opponent's king.
int king_attack_sum(const Board& board, const MaterialInfo& mat, int me);

// Passed pawns: opening and endgame sums per colour.
void passed_eval(const Board& board, const PawnInfo& pawn, int opening[2], int endgame[2]);

// Option weights, the piece-square table and the evaluation's constant
// lookup tables.
#pragma once

#include <cstdint>

#include "position/board.h"

// Weights in 1/256 units (256 is 100 %).
extern int weight_material;
extern int exchange_bonus;
extern int weight_piece_activity;
extern int weight_king_safety;
extern int weight_passed_pawns;
extern int weight_pawn_structure;
extern int weight_piece_square;

struct PieceSquareEntry {
    int16_t opening;
    int16_t endgame;
};
// [piece12][square64], White's point of view (Black's rows are negated).
using PieceSquareTable = PieceSquareEntry[12][64];
extern PieceSquareTable piece_square_table;

extern int mobility_square_value[2][256];
extern int king_attacker_weight[256];
extern int passed_rank_bonus[16];

void material_weights_read();
void material_setup();
void eval_weights_read();
void eval_setup();
void pawn_weight_read();
void pawn_setup();
void pst_weights_read();
void pst_build(bool kbnk, bool bishop_on_dark, bool attacker_is_white);

// At "go": in king, bishop and knight against king the table is rebuilt
// with the corner override and the board's piece-square sums recomputed.
void pst_kbnk_setup(Board& board);

inline int rank_interpolate(int min, int max, int rank) {
    return min + ((max - min) * passed_rank_bonus[rank] + 128) / 256;
}

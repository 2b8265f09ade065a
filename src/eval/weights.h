// The evaluation's option weights and set-up, and the constant lookup
// tables of the term groups.
#pragma once

// Weights in 1/256 units (256 is 100 %).
extern int weight_material;
extern int exchange_bonus;
extern int weight_piece_activity;
extern int weight_king_safety;
extern int weight_passed_pawns;
extern int weight_pawn_structure;
extern int weight_piece_square;
extern int pst_pawn_weight; // the piece-square table's pawn rows

extern int mobility_square_value[2][256];
extern int king_attacker_weight[256];
extern int passed_rank_bonus[16];

// Each reads its weights from the options; the set-ups of engine_init also
// build their group's lookup tables and detach its caches until allocated.
void material_weights_read();
void material_setup();
void eval_weights_read();
void eval_setup();
void pawn_weight_read();
void pawn_setup();
void pst_weights_read();

inline int rank_interpolate(int min, int max, int rank) {
    return min + ((max - min) * passed_rank_bonus[rank] + 128) / 256;
}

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

extern int mobility_square_value[2][256];
extern int king_attacker_weight[256];
extern int passed_rank_bonus[16];

// The settings the weights come from, as the options give them: percentages
// (100 is the normal weight), the exchange bonus in centipawns.
struct EvalWeightSettings {
    int material;
    int exchange_bonus;
    int piece_activity;
    int piece_square;
    int king_safety;
    int pawn_structure;
    int passed_pawns;
};

// The weights every later evaluation and table build uses; the caches keep
// entries computed with the old ones until they are cleared.
void eval_weights_set(const EvalWeightSettings& settings);

// The lookup tables of the term groups, built once.
void eval_setup();
void pawn_setup();

inline int rank_interpolate(int min, int max, int rank) {
    return min + ((max - min) * passed_rank_bonus[rank] + 128) / 256;
}

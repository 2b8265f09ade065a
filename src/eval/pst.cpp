// Placeholder until this part lands.
#include "eval/pst.h"

int weight_material = 256;
int exchange_bonus = 20;
int weight_piece_activity = 256;
int weight_king_safety = 256;
int weight_passed_pawns = 256;
int weight_pawn_structure = 256;
int weight_piece_square = 256;
PieceSquareTable piece_square_table;
int mobility_square_value[2][256];
int king_attacker_weight[256];
int passed_rank_bonus[16];
void material_weights_read() {}
void material_setup() {}
void eval_weights_read() {}
void eval_setup() {}
void pawn_weight_read() {}
void pawn_setup() {}
void pst_weights_read() {}
void pst_build(bool, bool, bool) {}
void pst_kbnk_setup(Board&) {}

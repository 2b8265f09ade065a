// The evaluation's weights and set-up: the percentages of the settings
// turned into weights, and the constant lookup tables of the term groups.
// Everything here is written only while no search runs.
#include "eval/weights.h"

#include <cstring>

#include "position/board.h"

int weight_material = 256;
int exchange_bonus = 20;
int weight_piece_activity = 256;
int weight_king_safety = 256;
int weight_passed_pawns = 256;
int weight_pawn_structure = 256;
int weight_piece_square = 256;
int mobility_square_value[2][256];
int king_attacker_weight[256];
int passed_rank_bonus[16];

namespace {

// Percentages far beyond any sensible setting (the declared range ends at
// 200) are held at +/-1000, so that no weighted sum of the evaluation can
// overflow.
constexpr int PercentLimit = 1000;

int within_limit(int value) {
    return value < -PercentLimit ? -PercentLimit : value > PercentLimit ? PercentLimit : value;
}

int percent_weight(int percent) {
    return (within_limit(percent) * 256 + 50) / 100;
}

} // namespace

void eval_weights_set(const EvalWeightSettings& settings) {
    weight_material = percent_weight(settings.material);
    exchange_bonus = within_limit(settings.exchange_bonus);
    weight_piece_activity = percent_weight(settings.piece_activity);
    weight_king_safety = percent_weight(settings.king_safety);
    weight_passed_pawns = percent_weight(settings.passed_pawns);
    weight_pawn_structure = percent_weight(settings.pawn_structure);
    weight_piece_square = percent_weight(settings.piece_square);
}

void eval_setup() {
    std::memset(mobility_square_value, 0, sizeof mobility_square_value);
    std::memset(king_attacker_weight, 0, sizeof king_attacker_weight);
    for (int colour = White; colour <= Black; colour++) {
        mobility_square_value[colour][Empty] = 1;
        for (int p12 = colour ^ 1; p12 < Piece12Count; p12 += 2)
            mobility_square_value[colour][code_from_piece12[p12]] = 1;
    }
    king_attacker_weight[WhiteKnight] = king_attacker_weight[BlackKnight] = 1;
    king_attacker_weight[WhiteBishop] = king_attacker_weight[BlackBishop] = 1;
    king_attacker_weight[WhiteRook] = king_attacker_weight[BlackRook] = 2;
    king_attacker_weight[WhiteQueen] = king_attacker_weight[BlackQueen] = 4;
}

void pawn_setup() {
    std::memset(passed_rank_bonus, 0, sizeof passed_rank_bonus);
    passed_rank_bonus[Row4] = 26;
    passed_rank_bonus[Row5] = 77;
    passed_rank_bonus[Row6] = 154;
    passed_rank_bonus[Row7] = 256;
}

// Shared by the evaluation-term tests.
#pragma once

#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
#include "search/thread.h"
#include "test_util.h"

// Until the weight tables land, fill the ones the terms read with their
// start-up contents.
inline void terms_setup() {
    test_engine_setup();
    if (passed_rank_bonus[10] != 0) return;
    passed_rank_bonus[7] = 26, passed_rank_bonus[8] = 77;
    passed_rank_bonus[9] = 154, passed_rank_bonus[10] = 256;
    for (int colour = White; colour <= Black; colour++) {
        mobility_square_value[colour][Empty] = 1;
        for (int p12 = 0; p12 < 12; p12++)
            if (p12 % 2 != colour) mobility_square_value[colour][code_from_piece12[p12]] = 1;
    }
    for (int colour = 0; colour < 2; colour++) {
        king_attacker_weight[WhiteKnight + colour] = 1;
        king_attacker_weight[WhiteBishop + colour] = 1;
        king_attacker_weight[WhiteRook + colour] = 2;
        king_attacker_weight[WhiteQueen + colour] = 4;
    }
}

inline Board terms_board(const char* fen) {
    terms_setup();
    return test_board(fen);
}

inline PawnInfo terms_pawns(const Board& board) {
    PawnInfo info;
    pawn_probe(board, 0, info);
    return info;
}

// Material flags with both kings' safety counted (or neither).
inline MaterialInfo terms_material(bool king_safety) {
    MaterialInfo mat{};
    if (king_safety) mat.side_flags[White] = mat.side_flags[Black] = KingSafetyFlag;
    return mat;
}

inline int terms_square(const char* name) {
    return square_make(name[0] - 'a', name[1] - '1');
}

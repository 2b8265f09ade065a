// Shared by the evaluation-term tests.
#pragma once

#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
#include "test_util.h"

inline void terms_setup() {
    test_engine_setup();
}

inline Board terms_board(const char* fen) {
    terms_setup();
    return test_board(fen);
}

inline PawnInfo terms_pawns(const Board& board) {
    PawnInfo info;
    pawn_probe(test_eval_caches(), board, info);
    return info;
}

// Material flags with both kings' safety counted (or neither).
inline MaterialInfo terms_material(bool king_safety) {
    MaterialInfo mat{};
    if (king_safety) mat.side_flags[White] = mat.side_flags[Black] = KingSafetyFlag;
    return mat;
}

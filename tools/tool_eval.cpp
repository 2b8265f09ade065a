// kavo-tool eval: the static evaluation broken into its term groups, each
// as the evaluation adds it (weighted, White's point of view), and last
// the value evaluate returns for the side to move with the full window.
#include <cstdio>

#include "eval/eval.h"
#include "eval/terms.h"
#include "eval/weights.h"
#include "search/thread.h"
#include "tool.h"

namespace {

void pair_line(const char* name, int op, int eg) {
    std::printf("%-14s op %6d  eg %6d\n", name, op, eg);
}

void colour_line(const char* name, const int op[2], const int eg[2]) {
    std::printf("%-14s white op %6d eg %6d  black op %6d eg %6d\n", name, op[White], eg[White],
                op[Black], eg[Black]);
}

void sum_line(const char* name, const int sum[2]) {
    std::printf("%-14s white %6d  black %6d\n", name, sum[White], sum[Black]);
}

void eval_show(Board& board, const char*) {
    MaterialInfo mat;
    material_probe(thread_context[0].eval, board, mat);
    PawnInfo pawn;
    pawn_probe(thread_context[0].eval, board, pawn);

    std::printf("recogniser %d  flags %d  side_flags %d %d\n", mat.recogniser, mat.flags,
                mat.side_flags[White], mat.side_flags[Black]);
    pair_line("material", mat.opening, mat.endgame);
    pair_line("piece-square", board.opening_psq, board.endgame_psq);
    pair_line("pawns", pawn.opening, pawn.endgame);
    int pat_op = 0, pat_eg = 0;
    eval_patterns(board, pat_op, pat_eg);
    pair_line("patterns", pat_op, pat_eg);
    int tempo = board.side == White ? 1 : -1;
    pair_line("tempo", 20 * tempo, 10 * tempo);

    int shelter[2] = {shelter_penalty(board, mat, White), shelter_penalty(board, mat, Black)};
    sum_line("king shelter", shelter);
    pair_line("  weighted", (shelter[Black] - shelter[White]) * weight_king_safety / 256, 0);

    int pass_op[2], pass_eg[2];
    passed_eval(board, pawn, pass_op, pass_eg);
    colour_line("passed pawns", pass_op, pass_eg);
    pair_line("  weighted", (pass_op[White] - pass_op[Black]) * weight_passed_pawns / 256,
              (pass_eg[White] - pass_eg[Black]) * weight_passed_pawns / 256);

    int attack[2] = {king_attack_sum(board, mat, White), king_attack_sum(board, mat, Black)};
    sum_line("king attack", attack);
    pair_line("  weighted", (attack[White] - attack[Black]) * weight_king_safety / 256, 0);

    int act_op[2], act_eg[2];
    activity_eval(board, mat, pawn, act_op, act_eg);
    colour_line("activity", act_op, act_eg);
    pair_line("  weighted", (act_op[White] - act_op[Black]) * weight_piece_activity / 256,
              (act_eg[White] - act_eg[Black]) * weight_piece_activity / 256);

    std::printf("phase %d\n", mat.phase);
    int scale[2];
    eval_draw_scales(board, mat, pawn, scale);
    std::printf("draw scales material %d %d  working %d %d\n", mat.draw_scale[White],
                mat.draw_scale[Black], scale[White], scale[Black]);
    std::printf("eval %d\n", evaluate(thread_context[0].eval, board, -ValueMate, ValueMate));
}

} // namespace

int tool_eval(int argc, char** argv) {
    return tool_for_each_position(argc, argv, 2, eval_show);
}

// kavo-tool eval: the static evaluation of each position as the evaluation
// itself traces it: the material and pawn entries it read, each term group
// as it added it (weighted, White's point of view) with the per-colour sums
// behind it, the phase mix, the draw scales, and the value it returned for
// the side to move with the full window.
#include <cstdio>

#include "eval/eval.h"
#include "search/thread.h"
#include "tool.h"

namespace {

const char* const term_names[TermCount] = {
    "material",     "piece-square", "pawns",       "tempo",    "patterns",
    "king shelter", "passed pawns", "king attack", "activity",
};

const char* exit_name(EvalExit exit) {
    switch (exit) {
    case EvalExit::DrawScales:
        return "draw by the scales";
    case EvalExit::FirstLazyExit:
        return "first early exit";
    case EvalExit::SecondLazyExit:
        return "second early exit";
    default:
        return "complete";
    }
}

void term_line(const EvalTrace& trace, int term) {
    std::printf("%-14s op %6d  eg %6d\n", term_names[term], trace.term[term].opening,
                trace.term[term].endgame);
}

void colour_line(const char* name, const EvalPair sum[2]) {
    std::printf("  %-12s white op %6d eg %6d  black op %6d eg %6d\n", name, sum[White].opening,
                sum[White].endgame, sum[Black].opening, sum[Black].endgame);
}

void eval_show(Board& board, const char*) {
    EvalTrace trace;
    evaluate_traced(threads_main_eval_caches(), board, -ValueMate, ValueMate, trace);
    const MaterialInfo& mat = trace.material;
    std::printf("recogniser %d  flags %d  side_flags %d %d\n", mat.recogniser, mat.flags,
                mat.side_flags[White], mat.side_flags[Black]);
    for (int term = TermMaterial; term <= TermPatterns; term++) term_line(trace, term);
    term_line(trace, TermKingShelter);
    std::printf("  %-12s white %6d  black %6d\n", "penalties", trace.shelter[White],
                trace.shelter[Black]);
    term_line(trace, TermPassedPawns);
    colour_line("sums", trace.passed);
    term_line(trace, TermKingAttack);
    std::printf("  %-12s white %6d  black %6d\n", "sums", trace.attack[White], trace.attack[Black]);
    term_line(trace, TermActivity);
    colour_line("sums", trace.activity);
    std::printf("phase %d  mixed %d\n", mat.phase, trace.mixed);
    std::printf("draw scales material %d %d  working %d %d\n", mat.draw_scale[White],
                mat.draw_scale[Black], trace.scale[White], trace.scale[Black]);
    std::printf("exit %s\n", exit_name(trace.exit));
    std::printf("eval %d\n", trace.value);
}

} // namespace

int tool_eval(int argc, char** argv) {
    return tool_for_each_position(argc, argv, 2, eval_show);
}

// The evaluation cache answers every window exactly as a fresh evaluation
// does, whichever window filled it, early exits included.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/tree_walk.h"
#include "test_util.h"

namespace {

// Wide, narrow, far on either side and near the two early-exit margins.
const int windows[][2] = {{-30000, 30000}, {-1, 0},    {0, 1},       {2000, 2001}, {-2001, -2000},
                          {360, 361},      {125, 126}, {-126, -125}, {-361, -360}};

// Only the board's own entry can answer it.
void forget(EvalCaches& caches, const Board& board) {
    caches.eval[eval_cache_index(board.key)] = EvalEntry{};
}

int fresh(EvalCaches& caches, const Board& board, int alpha, int beta) {
    forget(caches, board);
    return evaluate(caches, board, alpha, beta);
}

} // namespace

TEST(EvalCache, AnswersEveryWindowAsAFreshEvaluation) {
    test_engine_setup();
    EvalCaches& caches = test_eval_caches();
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [&](const Board& b) {
            for (const auto& first : windows)
                for (const auto& then : windows) {
                    const int expected = fresh(caches, b, then[0], then[1]);
                    forget(caches, b);
                    evaluate(caches, b, first[0], first[1]);
                    ASSERT_EQ(evaluate(caches, b, then[0], then[1]), expected)
                        << "windows " << first[0] << " " << first[1] << " then " << then[0] << " "
                        << then[1];
                }
        });
    }
    eval_cache_clear(caches);
}

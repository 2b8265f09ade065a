// Which nodes try the null move, which moves futility may prune, and which
// moves are reduced.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/legal.h"
#include "search/full.h"
#include "search/picker.h"
#include "search/thread.h"
#include "search/trans.h"
#include "test_util.h"

namespace {

// The value of the answer of a search of the position to the depth, one
// thread on a cleared table.
int search_value(const Board& board, int depth) {
    trans_clear();
    search_clear();
    search_limits.depth_limited = true;
    search_limits.depth_limit = depth;
    testing::internal::CaptureStdout();
    search_start(board, search_limits);
    testing::internal::GetCapturedStdout();
    return search_answer().best.value;
}

// One null-window node of the tree search at the given depth (height 3) on
// thread 0, with cleared tables and records.
int node_value(const Board& position, int beta, int depth) {
    ThreadContext& tc = thread_context[0];
    trans_clear();
    search_clear();
    tc.board = position;
    search_params_read(tc);
    uint16_t pv[MaxHeight];
    return search_full(tc, beta - 1, beta, depth, 3, pv, NodeNonPV, 0, Check::Unknown);
}

} // namespace

// The trebuchet: each king attacks the other's pawn, and whoever moves must
// let its own go. With king and pawns alone no null move is tried: passing
// would let the side to move out of its zugzwang, and depth 10 would not
// see the enemy pawn through to a queen.
TEST(NullMove, NotTriedWithKingAndPawnsAlone) {
    test_engine_setup();
    const Board white_to_move = test_board("8/8/8/2Kp4/3Pk3/8/8/8 w - - 0 1");
    for (const Board& board : {white_to_move, test_mirror(white_to_move)})
        EXPECT_LT(search_value(board, 10), -500) << (board.side == White ? "White" : "Black");
}

// Futility leaves alone every move but a quiet one that has failed before
// at its node. White is far below the null window at depth 2 and has one
// way out, a capture of the queen or the pawn fork e4e5 of two rooks: each
// is found while it has no failed history; the fork, once it has failed
// before, is pruned. (The margin at depth 2 is set to 50, so that the
// fork's gain clears it by far.)
TEST(Futility, PrunesOnlyQuietMovesThatFailedBefore) {
    test_engine_setup();
    ThreadContext& tc = thread_context[0];
    const int margin = 50;
    search_settings_set({70, true, 100, margin});
    const struct {
        const char* fen;
        const char* way_out;
        bool quiet;
    } cases[] = {
        {"6k1/pp4pp/8/3q4/5N2/2P4P/PP3PP1/6K1 w - - 0 1", "f4d5", false},
        {"6k1/pp6/3r1r1p/8/3PP3/2P4P/PP3PP1/6K1 w - - 0 1", "e4e5", true},
    };
    for (const auto& c : cases) {
        const Board board = test_board(c.fen);
        history_clear(tc);
        const int beta = evaluate(tc.eval, board, -ValueMate, ValueMate) + 3 * margin;
        EXPECT_GE(node_value(board, beta, 2), beta) << c.way_out;
        if (!c.quiet) continue;
        history_clear(tc);
        tc.tables.history_total[history_index(text_move(board, c.way_out), board)] = 2;
        EXPECT_LT(node_value(board, beta, 2), beta) << c.way_out << " failed before";
    }
    test_options_apply(); // the settings of the options again
}

TEST(Futility, PickerGivesTheMaximumRatioOutsideTheQuietStage) {
    // A TT move, a capture, a killer and a failed quiet move at one node.
    test_engine_setup();
    Board& board = thread_context[0].board;
    board = test_board("4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1");
    history_clear(thread_context[0]);
    Move tt = text_move(board, "e1d1");
    Move killer = text_move(board, "c3b5");
    Move failed = text_move(board, "c3a4");
    thread_context[0].tables.killers[3][0] = uint16_t(killer);
    thread_context[0].tables.history_total[history_index(failed, board)] = 2;
    Checkers checkers;
    checkers_find(board, checkers);
    SortState sort;
    sort_init(thread_context[0], sort, checkers, 3, tt);
    while (Move m = sort_next(thread_context[0], sort)) {
        if (m == failed)
            EXPECT_LT(sort.ratio, HistoryMax);
        else
            EXPECT_EQ(sort.ratio, HistoryMax) << m;
    }
}

TEST(Reductions, Rules) {
    Board board = test_board("4k3/1p1r4/8/8/8/8/P2Q4/4K3 w - - 0 1");
    Move quiet = text_move(board, "d2d3");
    Move capture = text_move(board, "d2d7");
    const int thr = 11469;
    struct Case {
        Move m;
        int depth, played, node, ratio;
        bool no_quiet_before, reduced, no_quiet_after;
    };
    const Case cases[] = {
        {quiet, 3, 3, NodeNonPV, HistoryMax, false, true, false},
        {quiet, 2, 9, NodeNonPV, HistoryMax, false, false, false}, // never at depths 1 and 2
        {quiet, 1, 9, NodeNonPV, HistoryMax, true, false, true},
        {quiet, 4, 2, NodeNonPV, HistoryMax, true, false, true},   // the first three moves
        {capture, 4, 5, NodeNonPV, HistoryMax, true, false, true}, // tactical before any quiet
        {capture, 4, 5, NodeNonPV, HistoryMax, false, true, false},
        {quiet, 4, 5, NodePV, 0, false, false, false}, // PV: not before the seventh
        {quiet, 4, 6, NodePV, 0, false, true, false},
        {quiet, 4, 6, NodePV, thr, false, false, false}, // a good history spares it
        {capture, 4, 6, NodePV, thr, false, true, false},
    };
    for (const Case& c : cases) {
        bool no_quiet = c.no_quiet_before;
        bool reduced = move_is_reduced(board, c.m, false, false, c.depth, c.played, c.node, c.ratio,
                                       thr, no_quiet);
        EXPECT_EQ(reduced, c.reduced) << c.m << " depth " << c.depth << " played " << c.played;
        EXPECT_EQ(no_quiet, c.no_quiet_after) << c.m;
    }
    bool no_quiet = false;
    EXPECT_FALSE(move_is_reduced(board, quiet, true, false, 4, 9, NodeNonPV, 0, thr, no_quiet));
    EXPECT_FALSE(move_is_reduced(board, quiet, false, true, 4, 9, NodeNonPV, 0, thr, no_quiet));
}

TEST(Reductions, PassedPawnPushIsNotReduced) {
    Board board = test_board("4k3/8/8/8/8/8/P2Q4/4K3 w - - 0 1");
    bool no_quiet = false;
    EXPECT_FALSE(move_is_reduced(board, text_move(board, "a2a3"), false, false, 4, 9, NodeNonPV, 0,
                                 11469, no_quiet));
    Board blocked = test_board("4k3/1p6/8/8/8/8/P2Q4/4K3 w - - 0 1");
    EXPECT_TRUE(move_is_reduced(blocked, text_move(blocked, "a2a3"), false, false, 4, 9, NodeNonPV,
                                0, 11469, no_quiet));
}

// Which nodes try the null move, which moves futility may prune, and which
// moves are reduced.
#include <gtest/gtest.h>

#include <string>

#include "core/option.h"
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
    test_option_set("Extended Futility Margin", std::to_string(margin).c_str());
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
    option_init();
    test_options_apply(); // the options' defaults again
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

namespace {

// The reduction rule as one node meets its moves in order: each letter of
// order is a move played there, 'c' the capture d2d7, 'q' the quiet move
// d2d3; the answer marks each 'R' when it is reduced and '.' when it is
// searched to full depth.
std::string reductions_at_node(const char* order, int depth, int node_type, int ratio) {
    const Board board = test_board("4k3/1p1r4/8/8/8/8/P2Q4/4K3 w - - 0 1");
    const Move capture = text_move(board, "d2d7");
    const Move quiet = text_move(board, "d2d3");
    bool no_quiet_yet = true;
    std::string marks;
    for (int played = 0; order[played] != '\0'; played++) {
        Move m = order[played] == 'c' ? capture : quiet;
        marks += move_is_reduced(board, m, false, false, depth, played, node_type, ratio,
                                 DefaultHistoryThreshold, no_quiet_yet)
                     ? 'R'
                     : '.';
    }
    return marks;
}

} // namespace

// At a non-PV node every move from the fourth on is reduced, from depth 3
// on, whatever its history.
TEST(Reductions, LateMovesOfANonPvNodeFromDepthThree) {
    for (int depth = 1; depth <= 6; depth++)
        EXPECT_EQ(reductions_at_node("qqqqqqqqq", depth, NodeNonPV, HistoryMax),
                  depth >= 3 ? "...RRRRRR" : ".........")
            << "depth " << depth;
}

// Captures met before any quiet move has come to the rule keep their
// depth; once one has, later captures are reduced like the rest.
TEST(Reductions, TacticalMovesAheadOfTheQuietOnesKeepTheirDepth) {
    EXPECT_EQ(reductions_at_node("ccccccc", 4, NodeNonPV, HistoryMax), ".......");
    EXPECT_EQ(reductions_at_node("cccccqcc", 4, NodeNonPV, HistoryMax), ".....RRR");
    // A quiet move among the first three does not count: it never came to
    // the rule.
    EXPECT_EQ(reductions_at_node("qqcccqcc", 4, NodeNonPV, HistoryMax), ".....RRR");
}

// At a PV node only from the seventh move on, and a quiet move with a good
// history (its ratio at the threshold or above) is spared.
TEST(Reductions, PvNodeFromTheSeventhMoveSparingAGoodHistory) {
    EXPECT_EQ(reductions_at_node("qqqqqqqq", 4, NodePV, 0), "......RR");
    EXPECT_EQ(reductions_at_node("qqqqqqqq", 4, NodePV, DefaultHistoryThreshold - 1), "......RR");
    EXPECT_EQ(reductions_at_node("qqqqqqqq", 4, NodePV, DefaultHistoryThreshold), "........");
    EXPECT_EQ(reductions_at_node("qqqqqqcc", 4, NodePV, DefaultHistoryThreshold), "......RR");
}

// An extended move, or any move in check, keeps its depth.
TEST(Reductions, NeverAnExtendedMoveOrInCheck) {
    Board board = test_board("4k3/1p1r4/8/8/8/8/P2Q4/4K3 w - - 0 1");
    Move quiet = text_move(board, "d2d3");
    for (bool extended : {false, true}) {
        bool in_check = !extended, no_quiet_yet = false;
        EXPECT_FALSE(move_is_reduced(board, quiet, extended, in_check, 4, 9, NodeNonPV, 0,
                                     DefaultHistoryThreshold, no_quiet_yet));
    }
}

TEST(Reductions, PassedPawnPushIsNotReduced) {
    Board board = test_board("4k3/8/8/8/8/8/P2Q4/4K3 w - - 0 1");
    bool no_quiet = false;
    EXPECT_FALSE(move_is_reduced(board, text_move(board, "a2a3"), false, false, 4, 9, NodeNonPV, 0,
                                 DefaultHistoryThreshold, no_quiet));
    Board blocked = test_board("4k3/1p6/8/8/8/8/P2Q4/4K3 w - - 0 1");
    EXPECT_TRUE(move_is_reduced(blocked, text_move(blocked, "a2a3"), false, false, 4, 9, NodeNonPV,
                                0, DefaultHistoryThreshold, no_quiet));
}

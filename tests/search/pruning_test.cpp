// Which nodes try the null move, which moves futility may prune, and which
// moves are reduced.
#include <gtest/gtest.h>

#include "position/legal.h"
#include "search/full.h"
#include "search/picker.h"
#include "search/thread.h"
#include "test_util.h"

namespace {

SearchParams default_params() {
    return SearchParams{11469, true, 100, 300};
}

} // namespace

TEST(NullMove, Conditions) {
    Board board = test_board("4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1");
    EXPECT_TRUE(null_move_allowed(board, NodeNonPV, false, 50));
    EXPECT_TRUE(null_move_allowed(board, NodeNonPV, false, -29744));
    EXPECT_FALSE(null_move_allowed(board, NodePV, false, 50));
    EXPECT_FALSE(null_move_allowed(board, NodeNonPV, true, 50));
    EXPECT_FALSE(null_move_allowed(board, NodeNonPV, false, 29745));
    EXPECT_FALSE(null_move_allowed(board, NodeNonPV, false, -29745));
    Board pawns_only = test_board("r3k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1");
    EXPECT_FALSE(null_move_allowed(pawns_only, NodeNonPV, false, 50));
}

TEST(Futility, OnlyQuietMovesThatFailedBefore) {
    const SearchParams params = default_params();
    const int failed = HistoryMax / 2;
    EXPECT_TRUE(futility_applies(false, false, 1, NodeNonPV, 0, failed, params));
    EXPECT_TRUE(futility_applies(false, false, 5, NodeNonPV, 29744, failed, params));
    // The TT move, captures, killers, evasions and untried quiet moves carry the maximum ratio.
    EXPECT_FALSE(futility_applies(false, false, 1, NodeNonPV, 0, HistoryMax, params));
    EXPECT_FALSE(futility_applies(true, false, 1, NodeNonPV, 0, failed, params));  // extended
    EXPECT_FALSE(futility_applies(false, true, 1, NodeNonPV, 0, failed, params));  // in check
    EXPECT_FALSE(futility_applies(false, false, 6, NodeNonPV, 0, failed, params)); // too deep
    EXPECT_FALSE(futility_applies(false, false, 1, NodePV, 0, failed, params));
    EXPECT_FALSE(futility_applies(false, false, 1, NodeNonPV, 29745, failed, params));
    SearchParams off = params;
    off.futility_enabled = false;
    EXPECT_FALSE(futility_applies(false, false, 1, NodeNonPV, 0, failed, off));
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

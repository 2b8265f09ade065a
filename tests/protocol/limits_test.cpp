// "go" arguments turned into search limits: the clock formula is checked on
// the computed soft and hard limits, never by timing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/option.h"
#include "position/legal.h"
#include "protocol/limits.h"
#include "test_util.h"

namespace {

constexpr const char* WhiteToMove = StartFen;
constexpr const char* BlackToMove = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

struct GoCase {
    const char* line;
    const char* fen;
    bool ponder_option;
    bool infinite;
    bool depth_limited;
    int depth_limit;
    bool time_limited;
    double soft_time;
    double hard_time;
    bool missing_argument;
};

// clang-format off
const GoCase go_cases[] = {
    // Clock alone: 29 moves to go, 10 s kept in reserve above 20 s, half the time below.
    {"go wtime 60000 btime 60000", WhiteToMove, false, false, false, 0, true, 50.0 / 29, 10.0, false},
    {"go wtime 60000 btime 60000", WhiteToMove, true, false, false, 0, true, 2.0, 10.0, false},
    {"go wtime 5000 btime 5000", WhiteToMove, false, false, false, 0, true, 2.5 / 29, 0.5, false},
    {"go wtime 60000 btime 5000 winc 1000", BlackToMove, false, false, false, 0, true, 2.5 / 29, 0.5, false},
    // Increment: D = 2 x 28 / 29 is added to the share and to the hard limit.
    {"go wtime 60000 winc 2000", WhiteToMove, false, false, false, 0, true, 0.2 * (56.0 / 29 + 12.5),
     56.0 / 29 + 12.5, false},
    // Few moves to go: the other branches of the base and of the hard limit.
    {"go wtime 10000 btime 10000 movestogo 1", WhiteToMove, false, false, false, 0, true, 0.5, 2.5, false},
    {"go wtime 30000 movestogo 3", WhiteToMove, false, false, false, 0, true, 1.0, 5.0, false},
    {"go wtime 60000 movestogo 30", WhiteToMove, false, false, false, 0, true, 50.0 / 29, 10.0, false},
    {"go wtime 60000 movestogo 0", WhiteToMove, false, false, false, 0, true, 50.0 / 29, 10.0, false},
    // A time that is no number is 0 seconds: T is held at 0.01.
    {"go wtime abc", WhiteToMove, false, false, false, 0, true, 0.01 / 29, 0.002, false},
    {"go btime 60000", WhiteToMove, false, false, false, 0, false, 0.0, 0.0, false},
    // A fixed move time overrides the clock; both limits keep back the
    // margin for the answer, or half of a shorter time.
    {"go movetime 3000", WhiteToMove, false, false, false, 0, true, 2.95, 2.95, false},
    {"go wtime 60000 movetime 1500", WhiteToMove, false, false, false, 0, true, 1.45, 1.45, false},
    {"go movetime 40", WhiteToMove, false, false, false, 0, true, 0.02, 0.02, false},
    {"go movetime 0", WhiteToMove, false, false, false, 0, true, 0.0, 0.0, false},
    // Depth and mate.
    {"go depth 0", WhiteToMove, false, false, true, 0, false, 0.0, 0.0, false},
    {"go mate 3", WhiteToMove, false, false, true, 5, false, 0.0, 0.0, false},
    {"go depth 6 mate 3", WhiteToMove, false, false, true, 6, false, 0.0, 0.0, false},
    // Negative values count as 0: depth 1 completes, the clock is run out.
    {"go depth -2", WhiteToMove, false, false, true, 0, false, 0.0, 0.0, false},
    {"go mate -5", WhiteToMove, false, false, true, -1, false, 0.0, 0.0, false},
    {"go wtime -100 btime -100", WhiteToMove, false, false, false, 0, true, 0.01 / 29, 0.002, false},
    {"go movetime -5", WhiteToMove, false, false, false, 0, true, 0.0, 0.0, false},
    {"go depth 5 depth 7", WhiteToMove, false, false, true, 7, false, 0.0, 0.0, false},
    {"go   depth    4  ", WhiteToMove, false, false, true, 4, false, 0.0, 0.0, false},
    // Keywords match exactly; unknown words are skipped, and the moves
    // after "searchmoves" end at the next keyword.
    {"go Depth 5 DEPTH 4 Infinite", WhiteToMove, false, false, false, 0, false, 0.0, 0.0, false},
    {"go searchmoves e2e4 d2d4 depth 3", WhiteToMove, false, false, true, 3, false, 0.0, 0.0, false},
    {"go nodes 99999999999999999999 depth 2", WhiteToMove, false, false, true, 2, false, 0.0, 0.0, false},
    // Infinite and ponder: the clock of the pondering position still applies.
    {"go infinite", WhiteToMove, false, true, false, 0, false, 0.0, 0.0, false},
    {"go ponder wtime 60000 btime 60000", WhiteToMove, false, true, false, 0, true, 50.0 / 29, 10.0, false},
    // A keyword without its argument takes 0 and ends the line; what came
    // before stays.
    {"go depth", WhiteToMove, false, false, true, 0, false, 0.0, 0.0, true},
    {"go wtime", WhiteToMove, false, false, false, 0, true, 0.01 / 29, 0.002, true},
    {"go movetime", WhiteToMove, false, false, false, 0, true, 0.0, 0.0, true},
    {"go wtime 60000 movestogo", WhiteToMove, false, false, false, 0, true, 50.0 / 29, 10.0, true},
    {"go infinite nodes", WhiteToMove, false, true, false, 0, false, 0.0, 0.0, true},
};
// clang-format on

} // namespace

TEST(GoLimits, ArgumentsGiveTheSearchLimits) {
    test_engine_setup();
    for (const GoCase& c : go_cases) {
        SCOPED_TRACE(std::string(c.line) + (c.ponder_option ? " (Ponder)" : ""));
        const Board board = test_board(c.fen);
        option_set("Ponder", c.ponder_option ? "true" : "false");
        testing::internal::CaptureStderr();
        const SearchLimits limits = parse_go(c.line, board);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, c.missing_argument ? "parse_go(): missing argument\n" : "");
        EXPECT_EQ(limits.infinite, c.infinite);
        EXPECT_EQ(limits.depth_limited, c.depth_limited);
        if (c.depth_limited) {
            EXPECT_EQ(limits.depth_limit, c.depth_limit);
        }
        EXPECT_EQ(limits.time_limited, c.time_limited);
        if (c.time_limited) {
            EXPECT_NEAR(limits.soft_time, c.soft_time, 1e-9);
            EXPECT_NEAR(limits.hard_time, c.hard_time, 1e-9);
        }
    }
    option_set("Ponder", "false");
}

// "nodes" is a budget for the nodes of all threads; a huge one saturates and
// a negative one is spent at once.
TEST(GoLimits, NodesGiveABudget) {
    const struct {
        const char* line;
        bool limited;
        int64_t budget;
    } cases[] = {
        {"go depth 5", false, 0},
        {"go nodes 1000", true, 1000},
        {"go nodes 99999999999999999999 depth 2", true, INT64_MAX},
        {"go nodes -7", true, 0},
    };
    const Board board = test_board(StartFen);
    for (const auto& c : cases) {
        const SearchLimits limits = parse_go(c.line, board);
        EXPECT_EQ(limits.node_limited, c.limited) << c.line;
        EXPECT_EQ(limits.node_limit, c.budget) << c.line;
    }
}

// A huge mate count is held within the int range rather than overflowing.
TEST(GoLimits, HugeMateCountStaysInRange) {
    const SearchLimits limits = parse_go("go mate 2000000000", test_board(StartFen));
    EXPECT_TRUE(limits.depth_limited);
    EXPECT_GT(limits.depth_limit, 63);
}

// "searchmoves": the words up to the next keyword that name legal moves, in
// the order of the position's legal move list, each once; everything else
// is skipped, and a second "searchmoves" starts anew.
TEST(GoLimits, SearchmovesNameTheRootMoves) {
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* promotes = "8/P6k/8/8/8/8/8/K7 w - - 0 1";
    const struct {
        const char* line;
        const char* fen;
        std::set<std::string> moves;
        int depth; // -1: no depth limit
    } cases[] = {
        {"go depth 3 searchmoves e2e4", StartFen, {"e2e4"}, 3},
        {"go searchmoves g1f3 d2d4 depth 3", StartFen, {"d2d4", "g1f3"}, 3},
        {"go searchmoves e7e5 a2a3 zz e2e9 a2a3x e2e4e5 h2h3", StartFen, {"a2a3", "h2h3"}, -1},
        {"go searchmoves e2e4 e2e4", StartFen, {"e2e4"}, -1},
        {"go searchmoves e2e4 infinite d2d4", StartFen, {"e2e4"}, -1},
        {"go searchmoves e2e4 searchmoves d2d4", StartFen, {"d2d4"}, -1},
        {"go depth 5 e2e4", StartFen, {}, 5},
        {"go searchmoves", StartFen, {}, -1},
        {"go searchmoves e7e5 a1a1", StartFen, {}, -1},
        {"go searchmoves e1h1 e1c1 a1a8", castles, {"e1g1", "e1c1", "a1a8"}, -1},
        {"go searchmoves a7a8q a7a8n a7a8", promotes, {"a7a8q", "a7a8n"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Board board = test_board(c.fen);
        const SearchLimits limits = parse_go(c.line, board);
        EXPECT_EQ(limits.depth_limited, c.depth >= 0);
        if (c.depth >= 0) {
            EXPECT_EQ(limits.depth_limit, c.depth);
        }
        MoveList legal;
        generate_legal(legal, board);
        std::vector<Move> expected;
        char text[8];
        for (int i = 0; i < legal.size; i++) {
            move_to_text(legal.move[i], text, sizeof text);
            if (c.moves.count(text) > 0) expected.push_back(legal.move[i]);
        }
        EXPECT_EQ(expected.size(), c.moves.size());
        std::vector<Move> named(limits.searchmoves.move,
                                limits.searchmoves.move + limits.searchmoves.size);
        EXPECT_EQ(named, expected);
    }
    // Without a board no move is read.
    EXPECT_EQ(go_arguments_read("go searchmoves e2e4", nullptr).searchmoves.size, 0);
}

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

// A row names what differs from a plain "go" with White to move: no
// "Ponder", no limit, no error.
struct GoCase {
    const char* line;
    const char* fen = WhiteToMove;
    bool ponder_option = false;
    bool infinite = false;
    bool depth_limited = false;
    int depth_limit = 0;
    bool time_limited = false;
    double soft_time = 0.0;
    double hard_time = 0.0;
    bool missing_argument = false;
};

// clang-format off
const GoCase go_cases[] = {
    // Clock alone: 29 moves to go, 10 s kept in reserve above 20 s, half the time below.
    {.line = "go wtime 60000 btime 60000", .time_limited = true, .soft_time = 50.0 / 29, .hard_time = 10.0},
    {.line = "go wtime 60000 btime 60000", .ponder_option = true, .time_limited = true, .soft_time = 2.0, .hard_time = 10.0},
    {.line = "go wtime 5000 btime 5000", .time_limited = true, .soft_time = 2.5 / 29, .hard_time = 0.5},
    {.line = "go wtime 60000 btime 5000 winc 1000", .fen = BlackToMove, .time_limited = true, .soft_time = 2.5 / 29, .hard_time = 0.5},
    // Increment: D = 2 x 28 / 29 is added to the share and to the hard limit.
    {.line = "go wtime 60000 winc 2000", .time_limited = true, .soft_time = 0.2 * (56.0 / 29 + 12.5), .hard_time = 56.0 / 29 + 12.5},
    // Few moves to go: the other branches of the base and of the hard limit.
    {.line = "go wtime 10000 btime 10000 movestogo 1", .time_limited = true, .soft_time = 0.5, .hard_time = 2.5},
    {.line = "go wtime 30000 movestogo 3", .time_limited = true, .soft_time = 1.0, .hard_time = 5.0},
    {.line = "go wtime 60000 movestogo 30", .time_limited = true, .soft_time = 50.0 / 29, .hard_time = 10.0},
    {.line = "go wtime 60000 movestogo 0", .time_limited = true, .soft_time = 50.0 / 29, .hard_time = 10.0},
    // A time that is no number is 0 seconds: T is held at 0.01.
    {.line = "go wtime abc", .time_limited = true, .soft_time = 0.01 / 29, .hard_time = 0.002},
    {.line = "go btime 60000"},
    // A fixed move time overrides the clock; both limits keep back the
    // margin for the answer, or half of a shorter time.
    {.line = "go movetime 3000", .time_limited = true, .soft_time = 2.95, .hard_time = 2.95},
    {.line = "go wtime 60000 movetime 1500", .time_limited = true, .soft_time = 1.45, .hard_time = 1.45},
    {.line = "go movetime 40", .time_limited = true, .soft_time = 0.02, .hard_time = 0.02},
    {.line = "go movetime 0", .time_limited = true},
    // Depth and mate.
    {.line = "go depth 0", .depth_limited = true},
    {.line = "go mate 3", .depth_limited = true, .depth_limit = 5},
    {.line = "go depth 6 mate 3", .depth_limited = true, .depth_limit = 6},
    // Negative values count as 0: depth 1 completes, the clock is run out.
    {.line = "go depth -2", .depth_limited = true},
    {.line = "go mate -5", .depth_limited = true, .depth_limit = -1},
    {.line = "go wtime -100 btime -100", .time_limited = true, .soft_time = 0.01 / 29, .hard_time = 0.002},
    {.line = "go movetime -5", .time_limited = true},
    {.line = "go depth 5 depth 7", .depth_limited = true, .depth_limit = 7},
    {.line = "go   depth    4  ", .depth_limited = true, .depth_limit = 4},
    // Keywords match exactly; unknown words are skipped, and the moves
    // after "searchmoves" end at the next keyword.
    {.line = "go Depth 5 DEPTH 4 Infinite"},
    {.line = "go searchmoves e2e4 d2d4 depth 3", .depth_limited = true, .depth_limit = 3},
    {.line = "go nodes 99999999999999999999 depth 2", .depth_limited = true, .depth_limit = 2},
    // Infinite and ponder: the clock of the pondering position still applies.
    {.line = "go infinite", .infinite = true},
    {.line = "go ponder wtime 60000 btime 60000", .infinite = true, .time_limited = true, .soft_time = 50.0 / 29, .hard_time = 10.0},
    // A keyword without its argument takes 0 and ends the line; what came
    // before stays.
    {.line = "go depth", .depth_limited = true, .missing_argument = true},
    {.line = "go wtime", .time_limited = true, .soft_time = 0.01 / 29, .hard_time = 0.002, .missing_argument = true},
    {.line = "go movetime", .time_limited = true, .missing_argument = true},
    {.line = "go wtime 60000 movestogo", .time_limited = true, .soft_time = 50.0 / 29, .hard_time = 10.0, .missing_argument = true},
    {.line = "go infinite nodes", .infinite = true, .missing_argument = true},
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

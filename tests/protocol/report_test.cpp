// The search reports: mate distances, the principal-variation lines and the
// MultiPV table, the reported answer and "bestmove".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/option.h"
#include "protocol/report.h"
#include "search/search.h"
#include "search/thread.h"
#include "test_util.h"

namespace {

// A fresh search state whose main-thread clock reads the given seconds.
void reports_setup(double seconds, int multipv) {
    test_engine_setup();
    search_clear();
    search_reports_reset();
    search_limits.last_pv_index = multipv - 1;
    ThreadContext& tc = thread_context[0];
    timer_reset(tc.info.timer);
    tc.info.timer.elapsed_real = seconds;
    tc.info.pv_index = 0;
}

// A move of the start position.
Move start_move(const char* text) {
    static Board board = test_board(StartFen);
    return text_move(board, text);
}

// root_best of the main thread: the given moves as its variation.
void root_best_set(int value, int flags, int depth, const char* m1, const char* m2 = nullptr) {
    BestLine& best = thread_context[0].root_best;
    best.move = start_move(m1);
    best.value = value;
    best.flags = flags;
    best.depth = depth;
    best.pv[0] = uint16_t(best.move);
    best.pv[1] = m2 ? uint16_t(start_move(m2)) : uint16_t(0);
    best.pv[2] = 0;
}

std::string report(int pass) {
    thread_context[0].info.pv_index = pass;
    testing::internal::CaptureStdout();
    pv_report(thread_context[0]);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(Report, MateDistance) {
    const struct {
        int value, moves;
    } cases[] = {{29999, 1},  {29997, 2},     {29990, 5},   {29745, 128}, {29744, 0}, {0, 0},
                 {-29744, 0}, {-29745, -127}, {-29991, -4}, {-29998, -1}, {-30000, 0}};
    for (const auto& c : cases) EXPECT_EQ(mate_distance(c.value), c.moves) << c.value;
}

// Every bound and score kind in its exact text.
TEST(Report, PrincipalVariationFormats) {
    const struct {
        int value, flags;
        const char* expected;
    } cases[] = {
        {25, BoundExact,
         "info multipv 1 depth 3 seldepth 0 score cp 25 time 2500 nodes 5000 nps 2000 pv e2e4 "
         "e7e5\n"},
        {25, BoundLower,
         "info multipv 1 depth 3 seldepth 0 score cp 25 lowerbound time 2500 nodes 5000 nps 2000 "
         "pv e2e4 e7e5\n"},
        {-7, BoundUpper,
         "info multipv 1 depth 3 seldepth 0 score cp -7 upperbound time 2500 nodes 5000 nps 2000 "
         "pv e2e4 e7e5\n"},
        {29990, BoundExact,
         "info multipv 1 depth 3 seldepth 0 score mate 5 time 2500 nodes 5000 nps 2000 pv e2e4 "
         "e7e5\n"},
        {29990, BoundLower,
         "info multipv 1 depth 3 seldepth 0 score mate 5 lowerbound time 2500 nodes 5000 nps 2000 "
         "pv e2e4 e7e5\n"},
        {-29991, BoundUpper,
         "info multipv 1 depth 3 seldepth 0 score mate -4 upperbound time 2500 nodes 5000 nps 2000 "
         "pv e2e4 e7e5\n"},
        {29744, BoundExact,
         "info multipv 1 depth 3 seldepth 0 score cp 29744 time 2500 nodes 5000 nps 2000 pv e2e4 "
         "e7e5\n"},
        {25, 0, ""}, // an empty bound sends nothing
    };
    for (const auto& c : cases) {
        reports_setup(2.5, 1);
        thread_context[0].info.nodes.store(5000);
        root_best_set(c.value, c.flags, 3, "e2e4", "e7e5");
        EXPECT_EQ(report(0), c.expected);
    }
}

// With one line, any elapsed time lets it out; with three, only after two
// seconds.
TEST(Report, LinesWaitForTheMultiPvTime) {
    reports_setup(0.0, 1);
    root_best_set(10, BoundExact, 1, "d2d4");
    EXPECT_EQ(report(0), "");
    reports_setup(0.001, 1);
    root_best_set(10, BoundExact, 1, "d2d4");
    EXPECT_EQ(report(0),
              "info multipv 1 depth 1 seldepth 0 score cp 10 time 1 nodes 0 nps 0 pv d2d4\n");
    reports_setup(2.0, 3);
    root_best_set(10, BoundExact, 1, "d2d4");
    EXPECT_EQ(report(0), "");
}

// Pass i prints lines 1 .. i+1; a better line of the same pass takes its
// place by value and the lines below move down.
TEST(Report, MultiPvTable) {
    reports_setup(5.0, 3);
    root_best_set(50, BoundExact, 2, "e2e4");
    report(0);
    root_best_set(30, BoundExact, 2, "d2d4");
    std::string first = report(1);
    EXPECT_NE(first.find("info multipv 1 depth 2 seldepth 0 score cp 50"), std::string::npos);
    EXPECT_NE(
        first.find("info multipv 2 depth 2 seldepth 0 score cp 30 time 5000 nodes 0 nps 0 pv d2d4"),
        std::string::npos);
    root_best_set(40, BoundExact, 2, "c2c4");
    std::string second = report(1);
    EXPECT_NE(second.find(
                  "info multipv 2 depth 2 seldepth 0 score cp 40 time 5000 nodes 0 nps 0 pv c2c4"),
              std::string::npos);
    EXPECT_EQ(second.find("multipv 3"), std::string::npos);
    EXPECT_EQ(pv_lines[2].value, 30);
    EXPECT_EQ(multipv_best_moves[0], start_move("e2e4"));
    EXPECT_EQ(multipv_best_moves[1], start_move("c2c4"));
}

namespace {

// The answer's output up to its progress line: the held MultiPV lines it
// sends first, each cut after its variation's first move.
std::string held_lines() {
    testing::internal::CaptureStdout();
    send_best_move();
    std::string out = testing::internal::GetCapturedStdout();
    std::string lines;
    for (size_t at = 0; out.compare(at, 12, "info multipv") == 0;) {
        size_t seldepth = out.find(" seldepth ", at), pv = out.find(" pv ", at);
        lines += out.substr(at, seldepth - at) + " " + out.substr(pv + 4, 4) + "\n";
        at = out.find('\n', at) + 1;
    }
    return lines;
}

void set_time(double seconds) {
    thread_context[0].info.timer.elapsed_real = seconds;
}

} // namespace

// Lines held back go out before the answer, numbered from 1: those of the
// last completed iteration, or while none has completed, what the first
// has so far. Lines that went out during the search are not sent again.
TEST(Report, HeldLinesGoOutBeforeTheAnswer) {
    // Three lines found in half a second: held back, then sent.
    reports_setup(0.5, 3);
    root_best_set(50, BoundExact, 4, "e2e4");
    report(0);
    root_best_set(30, BoundExact, 4, "d2d4");
    report(1);
    root_best_set(20, BoundExact, 4, "c2c4");
    report(2);
    search_hooks.lines_done(3);
    EXPECT_EQ(held_lines(), "info multipv 1 depth 4 e2e4\n"
                            "info multipv 2 depth 4 d2d4\n"
                            "info multipv 3 depth 4 c2c4\n");
    EXPECT_EQ(held_lines(), ""); // sent once

    // A root of two moves: the next iteration is cut short after the
    // hold-back time, its first line sent; the last completed iteration's
    // lines follow it whole.
    reports_setup(0.5, 3);
    root_best_set(50, BoundExact, 4, "e2e4");
    report(0);
    root_best_set(30, BoundExact, 4, "d2d4");
    report(1);
    search_hooks.lines_done(2);
    search_hooks.lines_clear(3);
    set_time(2.5);
    root_best_set(40, BoundExact, 5, "g1f3");
    EXPECT_EQ(report(0).substr(0, 27), "info multipv 1 depth 5 seld");
    EXPECT_EQ(held_lines(), "info multipv 1 depth 4 e2e4\ninfo multipv 2 depth 4 d2d4\n");

    // Past the hold-back time the lines went out as found.
    reports_setup(2.5, 3);
    root_best_set(50, BoundExact, 4, "e2e4");
    report(0);
    search_hooks.lines_done(1);
    EXPECT_EQ(held_lines(), "");

    // Stopped between the passes of the first iteration.
    reports_setup(0.5, 3);
    root_best_set(50, BoundExact, 1, "e2e4");
    report(0);
    EXPECT_EQ(held_lines(), "info multipv 1 depth 1 e2e4\n");

    // One line found while no time had passed.
    reports_setup(0.0, 1);
    root_best_set(50, BoundExact, 1, "e2e4");
    EXPECT_EQ(report(0), "");
    search_hooks.lines_done(1);
    EXPECT_EQ(held_lines(), "info multipv 1 depth 1 e2e4\n");
}

// The answer changes for a deeper line, or a better one of the same depth.
TEST(Report, ReportedBestKeepsTheDeepestBest) {
    reports_setup(0.0, 1);
    const BestLine& reported = thread_context[0].reported_best;
    root_best_set(20, BoundExact, 3, "e2e4");
    report(0);
    root_best_set(10, BoundExact, 3, "d2d4");
    report(0);
    EXPECT_EQ(reported.move, start_move("e2e4"));
    root_best_set(30, BoundExact, 3, "d2d4", "d7d5");
    report(0);
    EXPECT_EQ(reported.move, start_move("d2d4"));
    EXPECT_EQ(reported.pv[1], start_move("d7d5"));
    root_best_set(-100, BoundExact, 4, "c2c4");
    report(0);
    EXPECT_EQ(reported.move, start_move("c2c4"));
    EXPECT_EQ(reported.value, -100);
    EXPECT_EQ(reported.pv[1], 0);
}

// A fall of 50 or more against the previous pass marks the drop and
// cancels an easy move and a fired stop rule; a smaller one clears it.
TEST(Report, ValueDrop) {
    reports_setup(0.0, 1);
    RootState& root = thread_context[0].root;
    root.last_value = 40;
    root.easy_move = root.time_up = true;
    root_best_set(-10, BoundExact, 2, "e2e4");
    report(0);
    EXPECT_TRUE(root.dropped);
    EXPECT_FALSE(root.easy_move);
    EXPECT_FALSE(root.time_up);
    root_best_set(-9, BoundExact, 3, "e2e4");
    report(0);
    EXPECT_FALSE(root.dropped);
    // depth 1 results never count as a drop
    reports_setup(0.0, 1);
    root.last_value = 40;
    root_best_set(-500, BoundExact, 1, "e2e4");
    report(0);
    EXPECT_FALSE(root.dropped);
}

TEST(Report, BestMove) {
    const struct {
        const char* m1;
        const char* m2;
        const char* expected;
    } cases[] = {
        {"e2e4", "e7e5", "bestmove e2e4 ponder e7e5\n"},
        {"e2e4", nullptr, "bestmove e2e4\n"},
        {nullptr, nullptr, "bestmove 0000\n"}, // no legal move at the root
    };
    for (const auto& c : cases) {
        reports_setup(0.0, 1);
        if (c.m1) {
            root_best_set(5, BoundExact, 2, c.m1, c.m2);
            report(0);
        }
        testing::internal::CaptureStdout();
        send_best_move();
        std::string out = testing::internal::GetCapturedStdout();
        // the line held back while no time had passed, the progress line,
        // the table fill line, the answer
        std::string held =
            c.m1 ? "info multipv 1 depth 2 seldepth 0 score cp 5 time 0 nodes 0 nps 0 pv " +
                       std::string(c.m1) + (c.m2 ? std::string(" ") + c.m2 : "") + "\n"
                 : "";
        EXPECT_EQ(out.substr(0, held.size()), held);
        out.erase(0, held.size());
        std::string progress = "info time 0 nodes 0 nps 0 cpuload 0\ninfo hashfull ";
        EXPECT_EQ(out.substr(0, progress.size()), progress);
        size_t answer = out.find('\n', progress.size()) + 1;
        EXPECT_EQ(out.substr(answer), c.expected);
    }
}

TEST(Report, CurrentMoveAfterOneSecond) {
    reports_setup(0.5, 1);
    RootState& root = thread_context[0].root;
    root.move = start_move("g1f3");
    root.move_index = 4;
    testing::internal::CaptureStdout();
    currmove_report(thread_context[0]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    thread_context[0].info.timer.elapsed_real = 1.0;
    testing::internal::CaptureStdout();
    currmove_report(thread_context[0]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info currmove g1f3 currmovenumber 5\n");
}

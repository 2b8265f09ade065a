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

namespace {

// The table's lines, "first move value" each, up to its first empty entry.
std::string table_lines() {
    std::string lines;
    for (const PvLine& line : pv_lines) {
        if (line.value == ValueNone) break;
        lines += std::string(line.pv, 4) + " " + std::to_string(line.value) + "\n";
    }
    return lines;
}

} // namespace

// Pass i prints lines 1 .. i+1. The table keeps one line per pass in score
// order: a better line of the same pass replaces the pass's earlier one and
// takes the place its value earns.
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
    EXPECT_EQ(table_lines(), "e2e4 50\nc2c4 40\n"); // d2d4 is no line of its own now
    EXPECT_EQ(multipv_best_moves[0], start_move("e2e4"));
    EXPECT_EQ(multipv_best_moves[1], start_move("c2c4"));
}

// The lines as each report leaves them, in score order whatever the pass
// that found them; the "bestmove" of the depth is line 1 unless scores tie.
TEST(Report, MultiPvTableKeepsScoreOrder) {
    const struct {
        int pass, value;
        const char* move;
        const char* lines; // the table after the report
    } reports[] = {
        {0, 6, "e2e4", "e2e4 6\n"},
        // A later pass's first line above the earlier ones.
        {1, 10, "d2d4", "d2d4 10\ne2e4 6\n"},
        // Scores tie: a later line of equal value goes above the earlier
        // one, while "bestmove" keeps the first it found (d2d4).
        {2, 10, "g1f3", "g1f3 10\nd2d4 10\ne2e4 6\n"},
        {3, -5, "c2c4", "g1f3 10\nd2d4 10\ne2e4 6\nc2c4 -5\n"},
        // The pass's better line leaves no copy of its earlier one.
        {3, 8, "b1c3", "g1f3 10\nd2d4 10\nb1c3 8\ne2e4 6\n"},
        {3, 12, "c2c3", "c2c3 12\ng1f3 10\nd2d4 10\ne2e4 6\n"},
        {4, 1, "a2a3", "c2c3 12\ng1f3 10\nd2d4 10\ne2e4 6\na2a3 1\n"},
    };
    reports_setup(0.5, 5);
    for (const auto& r : reports) {
        root_best_set(r.value, BoundExact, 6, r.move);
        report(r.pass);
        EXPECT_EQ(table_lines(), r.lines) << r.move;
        if (r.pass == 2) {
            EXPECT_EQ(thread_context[0].reported_best.move, start_move("d2d4"));
        }
    }
    EXPECT_EQ(thread_context[0].reported_best.move, start_move("c2c3"));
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

// Lines held back go out before the answer, numbered from 1: for each
// number the deepest line the search has, the lines of the iteration cut
// short first, then those of the last completed iteration (or, while none
// has completed, what the first has so far) whose moves they do not show.
// A line the client holds already is not sent again.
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
    // hold-back time, its first line sent; only line 2 of the completed
    // iteration follows, not its line 1 after the deeper one.
    reports_setup(0.5, 3);
    root_best_set(50, BoundExact, 4, "e2e4");
    report(0);
    root_best_set(30, BoundExact, 4, "d2d4");
    report(1);
    search_hooks.lines_done(2);
    search_hooks.lines_clear(3);
    set_time(2.5);
    root_best_set(40, BoundExact, 5, "e2e4");
    EXPECT_EQ(report(0).substr(0, 27), "info multipv 1 depth 5 seld");
    EXPECT_EQ(held_lines(), "info multipv 2 depth 4 d2d4\n");

    // Depth 4 completed with three lines, then depth 5 cut short after its
    // first line, d2d4, at the given time.
    auto cut_after_first_deeper_line = [](double seconds) {
        reports_setup(seconds, 3);
        const char* const moves[] = {"e2e4", "d2d4", "c2c4"};
        for (int pass = 0; pass < 3; pass++) {
            root_best_set(50 - 10 * pass, BoundExact, 4, moves[pass]);
            report(pass);
        }
        search_hooks.lines_done(3);
        search_hooks.lines_clear(3);
        root_best_set(45, BoundExact, 5, "d2d4");
        report(0);
        return held_lines();
    };

    // Cut short while its lines were still held: line 1 of the deeper
    // iteration, then the completed one's lines of the other moves.
    EXPECT_EQ(cut_after_first_deeper_line(0.5), "info multipv 1 depth 5 d2d4\n"
                                                "info multipv 2 depth 4 e2e4\n"
                                                "info multipv 3 depth 4 c2c4\n");

    // The same once the lines go out as found: the client holds d2d4 twice
    // (lines 1 and 2) and c2c4 as line 3; only line 2 goes out again.
    EXPECT_EQ(cut_after_first_deeper_line(2.5), "info multipv 2 depth 4 e2e4\n");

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

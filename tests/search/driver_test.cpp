// Whole searches through search_start: output formats, legal answers and
// variations, mates, the depth and stop rules, MultiPV passes, and the
// periodic check.
#include <gtest/gtest.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/option.h"
#include "eval/eval_caches.h"
#include "position/legal.h"
#include "position/make.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"
#include "test_util.h"

namespace {

struct Limits {
    int depth = 0; // 0: none
    int multipv = 1;
    bool stop_first = false; // "stop" already waiting when the search starts
    double soft_time = -1.0; // below 0: no time limit
    int64_t nodes = -1;      // below 0: no node budget
    std::vector<const char*> searchmoves = {};
};

// Runs one search on a cleared table and returns every line it sent,
// "bestmove" included.
std::vector<std::string> run_search(const char* fen, const Limits& limits) {
    test_engine_setup();
    Board board;
    EXPECT_TRUE(board_from_fen(board, fen)) << fen;
    trans_clear();
    search_clear();
    search_limits.last_pv_index = limits.multipv - 1;
    if (limits.depth > 0) {
        search_limits.depth_limited = true;
        search_limits.depth_limit = limits.depth;
    }
    if (limits.soft_time >= 0.0) {
        search_limits.time_limited = true;
        search_limits.soft_time = limits.soft_time;
        search_limits.hard_time = 1000.0;
    }
    if (limits.nodes >= 0) {
        search_limits.node_limited = true;
        search_limits.node_limit = limits.nodes;
    }
    for (const char* text : limits.searchmoves)
        movelist_add(search_limits.searchmoves, text_move(board, text));
    if (limits.stop_first) thread_context[0].control.stop.store(true);
    testing::internal::CaptureStdout();
    search_start(board, search_limits);
    search_update(thread_context[0]);
    test_send_best_move();
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool is_legal(const Board& position, Move m) {
    Board board = position;
    MoveList list;
    generate_legal(list, board);
    return m != MoveNone && movelist_contains(list, m);
}

// Plays a variation given as text; false at the first move that is not
// legal.
bool variation_is_legal(const Board& start, const std::string& text) {
    Board board = start;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        Move m = move_from_text(word.c_str(), board);
        if (!is_legal(board, m)) return false;
        UndoInfo undo;
        move_make(board, m, undo);
    }
    return true;
}

// Matches a whole line against a pattern: '#' is an integer (sign allowed),
// '@' a move in coordinate text, '*' the rest of the line; every one of them
// is captured.
bool line_matches(const std::string& line, const char* pattern,
                  std::vector<std::string>* captures = nullptr) {
    size_t i = 0;
    for (const char* p = pattern; *p != '\0'; p++) {
        size_t start = i;
        if (*p == '*') {
            if (captures) captures->push_back(line.substr(i));
            return true;
        }
        if (*p == '#') {
            if (i < line.size() && line[i] == '-') i++;
            size_t digits = i;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) i++;
            if (i == digits) return false;
        } else if (*p == '@') {
            if (line.size() < i + 4 || line[i] < 'a' || line[i] > 'h' || line[i + 1] < '1' ||
                line[i + 1] > '8' || line[i + 2] < 'a' || line[i + 2] > 'h' || line[i + 3] < '1' ||
                line[i + 3] > '8')
                return false;
            i += 4;
            if (i < line.size() && std::strchr("nbrq", line[i]) != nullptr) i++;
        } else {
            if (i >= line.size() || line[i] != *p) return false;
            i++;
            continue;
        }
        if (captures) captures->push_back(line.substr(start, i - start));
    }
    return i == line.size();
}

const char* const pv_formats[] = {
    "info multipv # depth # seldepth # score cp # time # nodes # nps # pv *",
    "info multipv # depth # seldepth # score cp # lowerbound time # nodes # nps # pv *",
    "info multipv # depth # seldepth # score cp # upperbound time # nodes # nps # pv *",
    "info multipv # depth # seldepth # score mate # time # nodes # nps # pv *",
    "info multipv # depth # seldepth # score mate # lowerbound time # nodes # nps # pv *",
    "info multipv # depth # seldepth # score mate # upperbound time # nodes # nps # pv *",
};

// Every line in one of the exact formats, every variation and the answer
// legal; returns the depths of the iteration summaries in order.
std::vector<int> check_output(const char* fen, const std::vector<std::string>& lines) {
    Board root = test_board(fen);
    std::vector<int> summaries;
    EXPECT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        std::vector<std::string> parts;
        bool pv = false;
        for (const char* format : pv_formats) {
            parts.clear();
            if (line_matches(line, format, &parts)) {
                pv = true;
                EXPECT_TRUE(variation_is_legal(root, parts.back())) << line;
                break;
            }
        }
        if (pv) continue;
        parts.clear();
        if (line_matches(line, "info depth # seldepth # time # nodes # nps #", &parts)) {
            summaries.push_back(std::stoi(parts[0]));
        } else if (line.rfind("bestmove ", 0) == 0) {
            EXPECT_EQ(i, lines.size() - 1) << "bestmove is the last line";
            if (line != "bestmove 0000") {
                bool plain = line_matches(line, "bestmove @", &parts);
                if (!plain) parts.clear();
                EXPECT_TRUE(plain || line_matches(line, "bestmove @ ponder @", &parts)) << line;
                std::string variation;
                for (const std::string& move : parts) variation += move + " ";
                EXPECT_TRUE(variation_is_legal(root, variation)) << line;
            }
        } else {
            EXPECT_TRUE(line_matches(line, "info depth #") ||
                        line_matches(line, "info currmove @ currmovenumber #") ||
                        line_matches(line, "info time # nodes # nps # cpuload #") ||
                        line_matches(line, "info hashfull #"))
                << "unexpected line: " << line;
        }
    }
    return summaries;
}

// The score of the last first-line report.
std::string last_score(const std::vector<std::string>& lines) {
    std::string score;
    for (const std::string& line : lines) {
        size_t at = line.find(" score ");
        if (line.rfind("info multipv 1 ", 0) != 0 || at == std::string::npos) continue;
        size_t end = line.find(' ', line.find(' ', at + 7) + 1);
        score = line.substr(at + 7, end - at - 7);
    }
    return score;
}

const std::vector<int> depths_1_to(int n) {
    std::vector<int> depths;
    for (int d = 1; d <= n; d++) depths.push_back(d);
    return depths;
}

} // namespace

// Every iteration is announced and summed up once, the search ends after the
// depth limit, and everything it prints is well formed and legal.
TEST(SearchDriver, GoDepthIsLegalAndWellFormed) {
    const char* const fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    };
    for (const char* fen : fens) {
        std::vector<std::string> lines = run_search(fen, {.depth = 5});
        EXPECT_EQ(check_output(fen, lines), depths_1_to(5)) << fen;
        EXPECT_EQ(lines[0], "info depth 1");
        EXPECT_NE(lines.back(), "bestmove 0000");
    }
}

// Spin options are stored unchecked: values far outside their ranges, up to
// the ends of the int range and beyond, still give a well-formed search (no
// weight, margin or threshold may overflow).
TEST(SearchDriver, FarOutOptionValuesSearchSafely) {
    const char* const spins[] = {
        "History Threshold",  "Futility Margin", "Extended Futility Margin",
        "Material",           "Piece Activity",  "Piece Square Tables",
        "King Safety",        "Pawn Structure",  "Passed Pawns",
        "Kavo Exchange Bonus"};
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    test_engine_setup();
    for (const char* value : {"99999999999", "-99999999999", "2147483647", "-2147483648"}) {
        for (const char* name : spins) option_set(name, value);
        test_options_apply();
        for (const char* fen : fens) {
            std::vector<std::string> lines = run_search(fen, {.depth = 4});
            EXPECT_EQ(check_output(fen, lines), depths_1_to(4)) << value << " " << fen;
            EXPECT_NE(lines.back(), "bestmove 0000") << value;
        }
    }
    option_init();
    test_options_apply();
}

TEST(SearchDriver, FindsMates) {
    const struct {
        const char* fen;
        const char* score;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "mate 1"},
        {"k7/8/2K5/8/8/8/8/6Q1 w - - 0 1", "mate 2"},
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 2 3", "mate 1"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "mate -1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = run_search(c.fen, {.depth = 5});
        check_output(c.fen, lines);
        EXPECT_EQ(last_score(lines), c.score) << c.fen;
    }
    std::vector<std::string> lines = run_search(cases[0].fen, {.depth = 3});
    EXPECT_EQ(lines.back(), "bestmove d1d8");
}

// A single legal move is searched to depth 4 and played.
TEST(SearchDriver, OneLegalMoveSearchesToDepthFour) {
    const char* fen = "k7/8/8/8/8/8/1q6/K7 w - - 0 1";
    std::vector<std::string> lines = run_search(fen, {});
    EXPECT_EQ(check_output(fen, lines), depths_1_to(4));
    EXPECT_EQ(lines.back(), "bestmove a1b2");
}

// En passant onto the checking line is the only move, and it is played.
TEST(SearchDriver, OnlyEvasionIsAnEnPassantBlock) {
    const char* fen = "8/7R/k7/7R/3Pp3/8/8/1R3Q1K b - d3 0 1";
    std::vector<std::string> lines = run_search(fen, {.depth = 2});
    EXPECT_EQ(lines.back().substr(0, 13), "bestmove e4d3");
}

// Stalemate and checkmate at the root: no iteration has a pass, and the
// answer is the null move.
TEST(SearchDriver, NoLegalMoveAnswersNullMove) {
    for (const char* fen : {"8/8/8/8/8/4k3/4p3/4K3 w - - 0 1",
                            "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"}) {
        std::vector<std::string> lines = run_search(fen, {.depth = 3});
        EXPECT_TRUE(check_output(fen, lines).empty());
        EXPECT_EQ(lines.back(), "bestmove 0000");
    }
}

// With fewer moves than lines, each iteration runs one pass per move, sums
// up after the last one, and the depth limit still ends the search.
TEST(SearchDriver, MultiPvWithFewerMovesThanLines) {
    const char* fen = "k7/8/8/8/8/8/8/K6r w - - 0 1";
    std::vector<std::string> lines = run_search(fen, {.depth = 3, .multipv = 3});
    EXPECT_EQ(check_output(fen, lines), depths_1_to(3));
    Board board = test_board(fen);
    EXPECT_TRUE(is_legal(board, multipv_best_moves[0]));
    EXPECT_TRUE(is_legal(board, multipv_best_moves[1]));
    EXPECT_NE(multipv_best_moves[0], multipv_best_moves[1]);
    EXPECT_EQ(multipv_best_moves[2], MoveNone);
}

// Later passes skip the moves of earlier ones: distinct first moves, the
// lines one for each pass's move, values in order.
TEST(SearchDriver, MultiPvPassesChooseDistinctMoves) {
    std::vector<std::string> lines = run_search(StartFen, {.depth = 4, .multipv = 3});
    EXPECT_EQ(check_output(StartFen, lines), depths_1_to(4));
    char text[8];
    std::multiset<std::string> chosen, shown;
    for (int k = 0; k < 3; k++) {
        EXPECT_NE(multipv_best_moves[k], MoveNone);
        for (int j = 0; j < k; j++) EXPECT_NE(multipv_best_moves[k], multipv_best_moves[j]);
        if (k > 0) {
            EXPECT_GE(test_pv_line_value(k - 1), test_pv_line_value(k));
        }
        move_to_text(multipv_best_moves[k], text, sizeof text);
        chosen.insert(text);
        shown.insert(test_pv_line_text(k).substr(0, 4));
    }
    EXPECT_EQ(shown, chosen);
}

// "searchmoves" keeps the search to the moves named: the answer, every
// variation and every MultiPV pass. A one-move list is no forced move: the
// depth limit holds, and the same tree is searched each time.
TEST(SearchDriver, SearchmovesKeepTheSearchToTheirMoves) {
    std::vector<std::string> lines = run_search(StartFen, {.depth = 6, .searchmoves = {"g1f3"}});
    EXPECT_EQ(check_output(StartFen, lines), depths_1_to(6));
    EXPECT_EQ(lines.back().substr(0, 13), "bestmove g1f3");
    EXPECT_EQ(thread_context[0].root.moves.size, 1);
    const int64_t nodes = search_total_nodes();
    EXPECT_EQ(run_search(StartFen, {.depth = 6, .searchmoves = {"g1f3"}}).back(), lines.back());
    EXPECT_EQ(search_total_nodes(), nodes);

    lines = run_search(StartFen, {.depth = 4, .multipv = 3, .searchmoves = {"h2h3", "a2a3"}});
    EXPECT_EQ(check_output(StartFen, lines), depths_1_to(4));
    for (const std::string& line : lines) {
        size_t pv = line.find(" pv ");
        if (pv == std::string::npos) continue;
        std::string first = line.substr(pv + 4, 4);
        EXPECT_TRUE(first == "a2a3" || first == "h2h3") << line;
    }
    Board board = test_board(StartFen);
    std::set<Move> passes = {multipv_best_moves[0], multipv_best_moves[1]};
    EXPECT_EQ(passes, (std::set<Move>{text_move(board, "a2a3"), text_move(board, "h2h3")}));
    EXPECT_EQ(multipv_best_moves[2], MoveNone);
}

// The first iteration gives every root move an exact value and sorts by it.
TEST(SearchDriver, FirstIterationSortsTheRootList) {
    run_search(StartFen, {.depth = 1});
    const MoveList& moves = thread_context[0].root.moves;
    ASSERT_EQ(moves.size, 20);
    for (int i = 0; i < moves.size; i++) {
        EXPECT_GT(moves.value[i], -ValueMate);
        if (i > 0) {
            EXPECT_GE(moves.value[i - 1], moves.value[i]);
        }
    }
}

// A "stop" that arrives during the first pass of depth 1 takes effect when
// the pass ends: the search answers with that pass's move.
TEST(SearchDriver, StopDuringFirstPassEndsAfterIt) {
    std::vector<std::string> lines = run_search(StartFen, {.multipv = 2, .stop_first = true});
    EXPECT_TRUE(check_output(StartFen, lines).empty()); // the second pass never ran
    EXPECT_EQ(multipv_best_moves[1], MoveNone);
    EXPECT_NE(thread_context[0].reported_best.move, MoveNone);
    EXPECT_NE(lines.back(), "bestmove 0000");
}

// A soft time that is already over ends the search after depth 1.
TEST(SearchDriver, SoftTimeEndsAfterAnIteration) {
    std::vector<std::string> lines = run_search(StartFen, {.soft_time = 0.0});
    EXPECT_EQ(check_output(StartFen, lines), depths_1_to(1));
}

// The same search on a cleared table walks the same tree.
TEST(SearchDriver, Deterministic) {
    const char* fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
    run_search(fen, {.depth = 6});
    int64_t nodes = search_total_nodes();
    Move best = thread_context[0].reported_best.move;
    run_search(fen, {.depth = 6});
    EXPECT_EQ(search_total_nodes(), nodes);
    EXPECT_EQ(thread_context[0].reported_best.move, best);
}

// A node budget ends the search on its last node, the same way each time;
// the first pass of depth 1 is finished whatever the budget.
TEST(SearchDriver, NodeBudgetEndsTheSearchExactly) {
    const char* fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
    std::vector<std::string> lines = run_search(fen, {.nodes = 30000});
    EXPECT_EQ(search_total_nodes(), 30000);
    std::string answer = lines.back();
    run_search(fen, {.nodes = 30000});
    EXPECT_EQ(search_total_nodes(), 30000);
    EXPECT_EQ(lines.back(), answer);
    EXPECT_NE(answer, "bestmove 0000");

    run_search(fen, {.nodes = 1});
    EXPECT_GT(search_total_nodes(), 1);
    EXPECT_NE(thread_context[0].reported_best.move, MoveNone);
}

namespace {

struct CheckCase {
    bool can_stop, stop, time_up, infinite;
    int root_depth, depth_limit; // depth_limit 0: none
    double elapsed, soft, hard;  // soft below 0: no time limit
    int move_index;
    bool dropped;
    bool jumps;
};

bool check_jumps(const CheckCase& c) {
    test_engine_setup();
    search_clear();
    ThreadContext& tc = thread_context[0];
    tc.control.can_stop = c.can_stop;
    tc.control.stop.store(c.stop);
    tc.control.last_info_time = 1e9; // no progress line
    tc.root.time_up = c.time_up;
    tc.root.depth = c.root_depth;
    tc.root.move_index = c.move_index;
    tc.root.dropped = c.dropped;
    search_limits.infinite = c.infinite;
    search_limits.depth_limited = c.depth_limit > 0;
    search_limits.depth_limit = c.depth_limit;
    search_limits.time_limited = c.soft >= 0.0;
    search_limits.soft_time = c.soft;
    search_limits.hard_time = c.hard;
    timer_reset(tc.info.timer);
    tc.info.timer.elapsed_real = c.elapsed;
    if (setjmp(tc.control.abort_point) == 0) {
        search_check(thread_context[0]);
        return false;
    }
    return true;
}

} // namespace

TEST(SearchCheck, AbandonRules) {
    const CheckCase cases[] = {
        // can_stop stop time_up infinite depth limit elapsed soft hard index dropped jumps
        {false, true, true, false, 1, 0, 0.0, -1, 0, 0, false, false}, // first pass of depth 1
        {true, true, false, false, 1, 0, 0.0, -1, 0, 0, false, true},
        {true, false, true, false, 1, 0, 0.0, -1, 0, 0, false, true},
        {true, false, true, true, 1, 0, 0.0, -1, 0, 0, false, false},  // infinite goes on
        {true, true, true, true, 1, 0, 0.0, -1, 0, 0, false, true},    // but stops on "stop"
        {true, false, false, false, 4, 3, 0.0, -1, 0, 0, false, true}, // past the depth limit
        {true, false, false, false, 3, 3, 0.0, -1, 0, 0, false, false},
        {true, false, false, false, 3, 0, 2.0, 10, 1.5, 3, true, true},  // hard time
        {true, false, false, false, 3, 0, 2.0, 1.5, 10, 0, false, true}, // soft time, first move
        {true, false, false, false, 3, 0, 2.0, 1.5, 10, 1, false, false},
        {true, false, false, false, 3, 0, 2.0, 1.5, 10, 0, true, false},
        {true, false, false, false, 3, 0, 1.0, 1.5, 10, 0, false, false},
    };
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(check_jumps(cases[i]), cases[i].jumps) << i;
}

// The progress line, once a second, each followed by the table fill.
TEST(SearchCheck, ProgressLineOncePerSecond) {
    test_engine_setup();
    search_clear();
    ThreadContext& tc = thread_context[0];
    timer_reset(tc.info.timer);
    tc.info.timer.elapsed_real = 2.5;
    tc.info.nodes.store(5000);
    testing::internal::CaptureStdout();
    search_check(thread_context[0]);
    search_check(thread_context[0]);
    tc.info.timer.elapsed_real = 3.5;
    search_check(thread_context[0]);
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(lines[0], "info time 2500 nodes 5000 nps 2000 cpuload 0");
    EXPECT_TRUE(line_matches(lines[1], "info hashfull #"));
    EXPECT_EQ(lines[2], "info time 3500 nodes 5000 nps 1429 cpuload 0");
    EXPECT_TRUE(line_matches(lines[3], "info hashfull #"));
}

// Speeds are nodes over elapsed time as soon as any time has passed: a
// short search, as most moves of a fast game are, still shows its speed.
TEST(SearchCheck, SpeedFromTheFirstMoment) {
    test_engine_setup();
    search_clear();
    ThreadContext& tc = thread_context[0];
    const struct {
        double seconds;
        double speed;
    } cases[] = {{0.0, 0.0}, {0.001, 5000000.0}, {0.1, 50000.0}, {0.5, 10000.0}, {2.0, 2500.0}};
    for (const auto& c : cases) {
        timer_reset(tc.info.timer);
        tc.info.timer.elapsed_real = c.seconds;
        tc.info.nodes.store(5000);
        search_update(tc);
        EXPECT_DOUBLE_EQ(tc.info.speed.load(), c.speed) << c.seconds;
        EXPECT_DOUBLE_EQ(search_answer().speed, c.speed) << c.seconds;
    }
    // The summary of every iteration and the final progress line of a real
    // search, however short, give a speed above 0.
    std::vector<std::string> lines = run_search(StartFen, {.depth = 3});
    int speeds = 0;
    for (const std::string& line : lines) {
        std::vector<std::string> parts;
        if (line_matches(line, "info depth # seldepth # time # nodes # nps #", &parts) ||
            line_matches(line, "info time # nodes # nps # cpuload #", &parts)) {
            const std::string& nps = line.rfind("info depth", 0) == 0 ? parts[4] : parts[2];
            EXPECT_GT(std::stoll(nps), 0) << line;
            speeds++;
        }
    }
    EXPECT_EQ(speeds, 4); // three summaries and the final progress line
}

TEST(SearchTimer, AccumulatesAndClampsUsage) {
    Timer timer;
    timer_reset(timer);
    EXPECT_EQ(timer_real(timer), 0.0);
    EXPECT_EQ(timer_cpu_usage(timer), 0.0);
    timer.elapsed_real = 2.0;
    timer.elapsed_cpu = 3.0;
    EXPECT_EQ(timer_cpu_usage(timer), 1.0);
    timer.elapsed_cpu = 1.0;
    EXPECT_EQ(timer_cpu_usage(timer), 0.5);
    timer_start(timer);
    EXPECT_GE(timer_real(timer), 2.0);
    EXPECT_GE(timer_cpu(timer), 1.0);
}

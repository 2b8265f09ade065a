// Depth and move-time limits through the running programs, as an interface
// gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "position/legal.h"
#include "protocol/engine_process.h"
#include "protocol/position.h"
#include "test_util.h"

namespace {

const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

// True when the "bestmove" line names a legal move of the position.
bool names_a_legal_move(const std::string& line, const char* position) {
    test_engine_setup();
    char text[16] = {};
    Board board;
    if (std::sscanf(line.c_str(), "bestmove %15s", text) != 1) return false;
    if (!position_from_text(board, position)) return false;
    MoveList legal;
    generate_legal(legal, board);
    Move m = move_from_text(text, board);
    return m != MoveNone && movelist_contains(legal, m);
}

TEST(LimitsProtocol, DepthAndMoveTimeAnswerWithALegalMove) {
    const char* position = "startpos moves e2e4 e7e5 g1f3 b8c6";
    for (const char* program : programs) {
        EngineProcess engine(program);
        engine.read_banner();
        engine.send(std::string("position ") + position);
        engine.send("go depth 8");
        std::vector<std::string> lines;
        std::optional<std::string> best = engine.read_until("bestmove", EngineTimeoutMs, &lines);
        ASSERT_TRUE(best) << program;
        EXPECT_TRUE(names_a_legal_move(*best, position)) << program << ": " << *best;
        bool reached = false;
        for (const std::string& line : lines) reached |= line.rfind("info depth 8 ", 0) == 0;
        EXPECT_TRUE(reached) << program;

        // The hard limit ends the search: the answer comes after the move
        // time and a margin for a loaded machine, not after a deep search.
        auto start = std::chrono::steady_clock::now();
        engine.send("go movetime 300");
        best = engine.read_until("bestmove");
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(best) << program;
        EXPECT_TRUE(names_a_legal_move(*best, position)) << program << ": " << *best;
        EXPECT_LT(waited.count(), 300 + 3000) << program;
        EXPECT_EQ(engine.quit(), 0) << program;
    }
}

} // namespace

// "searchmoves" as a scripting client sends it (python-chess's play with
// root_moves, an interface's "analyse this move"): the answer, every
// variation and every current move are moves of the list; words that name
// no legal move are skipped.
TEST(LimitsProtocolSlow, SearchmovesKeepTheSearchToTheirMoves) {
    const struct {
        const char* go;
        int multipv;
        std::set<std::string> allowed;
    } cases[] = {
        {"go depth 6 searchmoves a2a3", 1, {"a2a3"}},
        {"go wtime 1000 btime 1000 searchmoves h2h4", 1, {"h2h4"}},
        {"go depth 5 searchmoves e7e5 a2a3 zz h2h3", 3, {"a2a3", "h2h3"}},
        {"go searchmoves b1c3 g1f3 movetime 1200", 2, {"b1c3", "g1f3"}},
    };
    for (const char* program : programs) {
        EngineProcess engine(program);
        engine.read_banner();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + " " + c.go);
            engine.send("setoption name MultiPV value " + std::to_string(c.multipv));
            engine.send("position startpos");
            engine.send(c.go);
            std::vector<std::string> lines;
            ASSERT_TRUE(engine.read_until("bestmove", EngineTimeoutMs, &lines));
            std::set<std::string> reported;
            for (const std::string& line : lines) {
                std::string move = info_first_move(line);
                if (move.empty()) continue;
                EXPECT_EQ(c.allowed.count(move), 1u) << line;
                if (line.rfind("info multipv ", 0) == 0) reported.insert(move);
            }
            EXPECT_EQ(reported, c.allowed); // one line for each move of the list
            EXPECT_EQ(c.allowed.count(lines.back().substr(9, 4)), 1u) << lines.back();
        }
        EXPECT_EQ(engine.quit(), 0) << program;
    }
}

// kavo1 at a fixed depth searches one tree for a one-move list; a list that
// names no legal move searches every move, as without "searchmoves".
TEST(LimitsProtocol, SearchmovesSearchOneTree) {
    const std::string one = "position startpos moves e2e4\ngo depth 8 searchmoves g8f6\n";
    std::vector<std::string> first = search_reports(one);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.back().find("bestmove g8f6"), std::string::npos) << first.back();
    EXPECT_EQ(search_reports(one), first);

    const std::string plain = "position startpos moves e2e4\ngo depth 7\n";
    EXPECT_EQ(search_reports("position startpos moves e2e4\ngo depth 7 searchmoves e2e4 xx\n"),
              search_reports(plain));
}

namespace {

// Middlegames from self-play and, last, one whose first iteration of five
// lines takes more than 80000 nodes.
const char* const budget_positions[] = {
    "3rk2r/1pp2ppp/p3bn2/4p1B1/1P1bP3/P1N5/2P1BPPP/R3K2R w KQk - 0 12",
    "r1bqk2r/ppppp1b1/5pp1/4n3/2P5/1QNPB3/PP2PPBP/R3K2R b KQkq - 1 11",
    "1r5r/pppb1kp1/3bp2p/5p2/3P4/2P2BP1/PP1B1P1P/R3R1K1 b - - 1 19",
    "r4rk1/ppp2pbp/2n3p1/3qP3/5B2/2P2NPb/P1P1BP1P/R2QR1K1 b - - 0 12",
    "r3k2r/pp2qpp1/2p1p3/4Pb1p/4p1B1/2N5/QP1B1PPP/R2R2K1 b kq - 0 19",
    "2r2r1k/1p3ppp/pq3n2/4p3/PnPpP2P/1P3P2/2P1N2P/RB1QK1R1 b Q - 1 19",
    "r2q1b1r/1p2kp2/pp2pn1p/6p1/1PB1p3/7P/1BPP1P1P/RN1Q1RK1 b - - 1 13",
    "R3r1k1/2pqbpp1/1pn1p3/3p3p/2bP2n1/2NNBBP1/1PPQPP1P/5R1K b - - 0 16",
    "rn1qkbnr/p1pb4/5p2/1p2pN2/3pP1pp/1P6/PNPPBPPP/R1BQK2R b KQkq - 1 11",
    "B3k2r/p3ppbp/1pn3p1/3q2Nn/3P3P/2N1B3/PPP2PP1/R4RK1 b - - 10 17",
    "r1bq1rk1/p3b1pp/2p1p3/1p1p1p2/1n1P4/1QN1PNPP/PPP1B1P1/1K1R3R b - - 0 16",
    "rn1qkb1r/3bppp1/3p3p/p5B1/3PP2N/2P5/P4PPP/R2QKB1R w KQkq - 0 12",
    "4kbr1/pp1r1p2/5n2/2p3Pp/7p/2N2p1P/PPPP4/R1B2RK1 w - - 0 16",
    "1r5k/p1r1bppp/p1bp1n2/q1p1pPB1/P3P3/1PNP4/2PQN1PP/R4R1K w - - 9 19",
    "r2qk2r/1p1bbppp/4pn2/pNpp4/4PP2/3P1N2/PPPBQ1PP/R4RK1 w kq - 4 13",
    "r3kr2/pp1bbppp/2n1pn2/2p3B1/3Pp3/1qPBPN2/P4PPP/1R1QK2R w Kq - 0 12",
};

// Builds whose engines run many times slower (sanitizers, no optimisation,
// an emulator) take every fourth position.
size_t budget_stride() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
    return 4;
#else
    return KAVO_ENGINE_RUNNER[0] != '\0' ? 4 : 1;
#endif
}

// One search at a node budget: every line up to "bestmove", the nodes of
// both threads when the first iteration ended and when the answer came
// (the progress line just before "bestmove").
struct BudgetSearch {
    std::vector<std::string> lines;
    long long first_iteration = -1;
    long long nodes = -1;
};

BudgetSearch budget_search(EngineProcess& engine, const char* fen, long long budget) {
    BudgetSearch search;
    engine.send("ucinewgame");
    engine.send(std::string("position fen ") + fen);
    engine.send("go nodes " + std::to_string(budget));
    if (!engine.read_until("bestmove", EngineTimeoutMs, &search.lines)) return search;
    for (const std::string& line : search.lines) {
        if (line.rfind("info depth 1 seldepth ", 0) == 0)
            search.first_iteration = info_field(line, "nodes");
        if (line.rfind("info time ", 0) == 0) search.nodes = info_field(line, "nodes");
    }
    return search;
}

} // namespace

// A node budget is one for both threads: kavo1 stops on it exactly and
// kavo2 within 1 % above it, with one or five lines. Only the first
// iteration may take more: it finishes its lines, and the search ends with
// it.
TEST(LimitsProtocolSlow, NodeBudgetHoldsForBothThreads) {
    const long long budgets[] = {2000, 20000, 200000};
    for (const char* program : programs) {
        EngineProcess engine(program);
        engine.read_banner();
        for (int multipv : {1, 5}) {
            engine.send("setoption name MultiPV value " + std::to_string(multipv));
            for (size_t p = 0; p < std::size(budget_positions); p += budget_stride()) {
                for (long long budget : budgets) {
                    SCOPED_TRACE(std::string(program) + ", MultiPV " + std::to_string(multipv) +
                                 ", nodes " + std::to_string(budget) + ", " + budget_positions[p]);
                    BudgetSearch search = budget_search(engine, budget_positions[p], budget);
                    ASSERT_GT(search.first_iteration, 0);
                    const long long limit = std::max(budget, search.first_iteration);
                    if (program == std::string(KAVO1_PATH)) {
                        EXPECT_EQ(search.nodes, limit);
                    } else {
                        EXPECT_GE(search.nodes, budget);
                        EXPECT_LE(search.nodes, limit + budget / 100);
                    }
                }
            }
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0) << program;
    }
}

// However small the budget, the first iteration sends all its lines (as
// many as there are moves) and the search ends with it; kavo1 answers the
// same each time.
TEST(LimitsProtocol, TinyBudgetFinishesTheFirstIterationsLines) {
    const struct {
        const char* position;
        const char* go;
        int lines;
    } cases[] = {
        {"startpos", "go nodes 1", 5},
        {"fen 4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "go nodes 1", 3}, // three legal moves
        {"fen r3kr2/pp1bbppp/2n1pn2/2p3B1/3Pp3/1qPBPN2/P4PPP/1R1QK2R w Kq - 0 12", "go nodes 20000",
         5},
    };
    for (const char* program : programs) {
        EngineProcess engine(program);
        engine.read_banner();
        engine.send("setoption name MultiPV value 5");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + ", " + c.position + ", " + c.go);
            engine.send(std::string("position ") + c.position);
            engine.send(c.go);
            std::vector<std::string> lines;
            ASSERT_TRUE(engine.read_until("bestmove", EngineTimeoutMs, &lines));
            std::set<long long> numbers;
            for (const std::string& line : lines) {
                EXPECT_LE(info_field(line, "depth"), 1) << line;
                if (line.rfind("info multipv ", 0) == 0 && info_field(line, "depth") == 1)
                    numbers.insert(info_field(line, "multipv"));
            }
            EXPECT_EQ(int(numbers.size()), c.lines);
            EXPECT_TRUE(names_a_legal_move(lines.back(), c.position)) << lines.back();
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0) << program;
    }
    for (const auto& c : cases) {
        const std::string burst = std::string("setoption name MultiPV value 5\nposition ") +
                                  c.position + "\n" + c.go + "\n";
        EXPECT_EQ(search_reports(burst), search_reports(burst)) << c.position;
    }
}

// Depth and move-time limits through the running programs, as an interface
// gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

// Depth and move-time limits through the running programs, as an interface
// gives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0) << program;
    }
}

} // namespace

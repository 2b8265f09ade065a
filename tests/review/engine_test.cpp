// The engine driver against kavo1, started as a child process the way
// kavo-review starts it (CreateProcess under Wine): a position searched at
// a node budget gives the same answer whatever was searched before it.
#include <gtest/gtest.h>

#include <string>

#include "review/engine.h"

namespace {

// Starts two engine processes with identical settings, searches one position in both, the second
// only after an unrelated search, and compares move, value and line. The settings go to each
// search as well as to the start, so both sides work to the same limits. The info-line parser is
// fed text directly and needs no process.
EngineSettings kavo1_settings() {
    EngineSettings settings;
    settings.path = KAVO1_PATH;
    settings.nodes = 20000;
    settings.timeout_ms = 60000;
    return settings;
}

const char* const Position = "fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 "
                             "3 moves f1b5";

} // namespace

TEST(ReviewEngine, AnswerDependsOnThePositionAlone) {
    // Wrapping the macro in std::string compares characters; comparing two literals directly would
    // compare addresses.
    if (std::string(KAVO_ENGINE_RUNNER) != "") GTEST_SKIP() << "engines run under an emulator";
    const EngineSettings settings = kavo1_settings();
    Engine fresh, used;
    ASSERT_EQ(engine_start(fresh, settings), EngineStatus::Ok);
    ASSERT_EQ(engine_start(used, settings), EngineStatus::Ok);
    // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the name free.
    EXPECT_EQ(fresh.name.rfind("Kavo Ember KV", 0), 0u) << fresh.name;
    EngineAnswer first, other, again;
    ASSERT_EQ(engine_search(fresh, settings, Position, first), EngineStatus::Ok);
    ASSERT_EQ(engine_search(used, settings, "startpos moves d2d4 d7d5 c2c4", other),
              EngineStatus::Ok);
    ASSERT_EQ(engine_search(used, settings, Position, again), EngineStatus::Ok);
    EXPECT_TRUE(first.scored);
    EXPECT_EQ(first.best, again.best);
    EXPECT_EQ(first.value, again.value);
    EXPECT_EQ(first.line, again.line);
    EXPECT_EQ(first.line.at(0), first.best);
    engine_stop(fresh);
    engine_stop(used);
}

TEST(ReviewEngine, DeadEngineIsAFailure) {
    EngineSettings settings = kavo1_settings();
    settings.path = KAVO_SOURCE_DIR "/no such engine";
    Engine engine;
    EXPECT_EQ(engine_start(engine, settings), EngineStatus::Failed);
    // The kill follows a failed start, so it has to accept an engine that never came up.
    engine_kill(engine);
}

TEST(ReviewEngine, InfoLines) {
    EngineAnswer a;
    // One answer goes through all five calls, so each expectation also shows what earlier lines
    // left in it.
    engine_read_info("info depth 7 seldepth 17 score cp -35 time 15 nodes 48537 pv f8c5 b1c3", a);
    EXPECT_TRUE(a.scored);
    EXPECT_FALSE(a.mate);
    EXPECT_EQ(a.value, -35);
    EXPECT_EQ(a.line, (std::vector<std::string>{"f8c5", "b1c3"}));
    engine_read_info("info multipv 2 depth 7 score cp 99 pv a2a3", a);
    EXPECT_EQ(a.value, -35); // not the first line's
    engine_read_info("info depth 9 score mate -3 lowerbound nodes 5 pv e1d1 h4e1", a);
    EXPECT_TRUE(a.mate);
    EXPECT_EQ(a.value, -3);
    // After "string" the rest is free text, so the score in it must not be read.
    engine_read_info("info string score cp 5", a);
    EXPECT_EQ(a.value, -3);
    engine_read_info("info nodes 100000 nps 3421552", a);
    EXPECT_EQ(a.line, (std::vector<std::string>{"e1d1", "h4e1"}));
}

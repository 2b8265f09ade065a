// Searches of the real programs, one and two threads: "go depth" answers
// after its last iteration, "stop" ends "go infinite", and commands reach a
// running search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

bool starts_with(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

} // namespace

TEST(SearchProcess, GoDepthThenInfiniteAndStop) {
    for (const char* path : programs) {
        EngineProcess engine(path);
        engine.read_banner();
        engine.send(
            "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        engine.send("go depth 6");
        std::vector<std::string> seen;
        std::optional<std::string> answer = engine.read_until("bestmove", EngineTimeoutMs, &seen);
        ASSERT_TRUE(answer) << path;
        EXPECT_NE(*answer, "bestmove 0000");
        int summaries = 0;
        for (const std::string& line : seen) {
            if (starts_with(line, "info depth ") && line.find(" seldepth ") != std::string::npos)
                summaries++;
            EXPECT_FALSE(starts_with(line, "info depth 7")) << path;
        }
        EXPECT_EQ(summaries, 6) << path;

        // A running search answers "isready" and ends on "stop".
        engine.send("position startpos moves e2e4");
        engine.send("go infinite");
        ASSERT_TRUE(engine.read_until("info depth 1"));
        engine.send("isready");
        ASSERT_TRUE(engine.read_until("readyok"));
        engine.send("stop");
        answer = engine.read_until("bestmove");
        ASSERT_TRUE(answer) << path;
        EXPECT_NE(*answer, "bestmove 0000");
        ASSERT_TRUE(engine.sync());
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// The search reports through the running programs, read as an analysis
// client or a tournament manager reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

bool starts_with(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// A started engine with its banner read.
struct Engine {
    EngineProcess process;
    explicit Engine(const char* path) : process(path) { process.read_banner(); }
    void send(const std::string& line) { process.send(line); }
    // Every line of a search, "bestmove" included.
    std::vector<std::string> go(const std::string& command) {
        std::vector<std::string> lines;
        process.send(command);
        if (!process.read_until("bestmove", EngineTimeoutMs, &lines)) lines.push_back("(none)");
        return lines;
    }
    int quit() {
        process.send("quit");
        return process.wait_exit();
    }
};

// The figure after " nps " in a line, -1 when there is none.
long long nps_of(const std::string& line) {
    size_t at = line.find(" nps ");
    long long nps = -1;
    if (at != std::string::npos) std::sscanf(line.c_str() + at, " nps %lld", &nps);
    return nps;
}

} // namespace

// A short search shows a real speed: in every iteration summary and in the
// last progress line, the one a tournament manager records with the move.
TEST(ReportProtocol, ShortSearchShowsItsSpeed) {
    for (const char* program : programs) {
        Engine engine(program);
        engine.send("position startpos moves e2e4 e7e5");
        for (const char* go : {"go movetime 300", "go depth 2"}) {
            std::vector<std::string> lines = engine.go(go);
            ASSERT_GE(lines.size(), 3u) << program << " " << go;
            const std::string& last = lines[lines.size() - 3];
            ASSERT_TRUE(starts_with(last, "info time ")) << last;
            EXPECT_GT(nps_of(last), 0) << program << " " << go << ": " << last;
            for (const std::string& line : lines) {
                if (starts_with(line, "info depth ") && line.find(" nps ") != std::string::npos) {
                    EXPECT_GT(nps_of(line), 0) << program << " " << go << ": " << line;
                }
            }
        }
        EXPECT_EQ(engine.quit(), 0) << program;
    }
}

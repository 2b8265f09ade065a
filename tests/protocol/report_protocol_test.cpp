// The search reports through the running programs, read as an analysis
// client or a tournament manager reads them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

bool starts_with(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

long long nps_of(const std::string& line) {
    return info_field(line, "nps");
}

bool is_multipv(const std::string& line) {
    return starts_with(line, "info multipv ");
}

bool is_summary(const std::string& line) {
    return starts_with(line, "info depth ") && line.find(" nodes ") != std::string::npos;
}

// The client ends holding a line of the last completed depth or deeper
// under each number 1 to count. A line of that depth after its summary is
// the answer's (lines held back, or the iteration's lines renumbered below
// those of the one cut short), and never repeats the line the client holds
// under its number. (The search itself resends a deeper iteration's first
// lines with each of its passes.)
void check_lines_sent_once(const std::vector<std::string>& lines, int count) {
    int summary = -1;
    for (size_t i = 0; i < lines.size(); i++)
        if (is_summary(lines[i])) summary = int(i);
    ASSERT_GE(summary, 0);
    const long long depth = info_field(lines[size_t(summary)], "depth");
    std::set<int> deep;
    std::map<long long, std::string> held;
    for (size_t i = 0; i < lines.size(); i++) {
        if (!is_multipv(lines[i])) continue;
        const long long number = info_field(lines[i], "multipv");
        if (int(i) > summary && info_field(lines[i], "depth") == depth) {
            EXPECT_NE(held[number], lines[i]) << "sent twice";
        }
        held[number] = lines[i];
    }
    for (const auto& [number, line] : held)
        if (info_field(line, "depth") >= depth) deep.insert(int(number));
    std::set<int> numbers;
    for (int k = 1; k <= count; k++) numbers.insert(k);
    EXPECT_EQ(deep, numbers) << "depth " << depth;
}

} // namespace

// A short search shows a real speed: in every iteration summary, in every
// variation (a tournament manager records the figures of the line with the
// score), and in the last progress line.
TEST(ReportProtocol, ShortSearchShowsItsSpeed) {
    for (const char* program : programs) {
        StartedEngine engine(program);
        engine.send("position startpos moves e2e4 e7e5");
        for (const char* go : {"go movetime 300", "go depth 2"}) {
            std::vector<std::string> lines = engine.go(go);
            ASSERT_GE(lines.size(), 3u) << program << " " << go;
            const std::string& last = lines[lines.size() - 3];
            ASSERT_TRUE(starts_with(last, "info time ")) << last;
            EXPECT_GT(nps_of(last), 0) << program << " " << go << ": " << last;
            for (const std::string& line : lines) {
                if (is_summary(line) || is_multipv(line)) {
                    EXPECT_GT(nps_of(line), 0) << program << " " << go << ": " << line;
                }
            }
        }
        EXPECT_EQ(engine.quit(), 0) << program;
    }
}

// A search longer than two seconds sends its lines as it goes; the answer
// sends none of them a second time. The search is stopped after an
// iteration that ended past the two seconds, once lines have gone out.
TEST(ReportProtocolSlow, LongSearchSendsNoLineTwice) {
    for (const char* program : programs) {
        StartedEngine engine(program);
        engine.send("setoption name MultiPV value 3");
        engine.send("position startpos moves d2d4 g8f6");
        engine.send("go infinite");
        std::vector<std::string> lines;
        bool sending = false;
        for (;;) {
            std::optional<std::string> line = engine.process.read_line();
            ASSERT_TRUE(line) << program;
            lines.push_back(*line);
            sending = sending || is_multipv(*line);
            if (sending && is_summary(*line) && info_field(*line, "time") > 2000) break;
        }
        engine.send("stop");
        ASSERT_TRUE(engine.process.read_until("bestmove", EngineTimeoutMs, &lines)) << program;
        check_lines_sent_once(lines, 3);
        EXPECT_EQ(engine.quit(), 0) << program;
    }
}

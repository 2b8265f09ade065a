// Searches through the running programs: the states of a "go", commands
// during a search, the second thread's waits, and a short game of the
// engine against itself with every move checked for legality.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"
#include "position/legal.h"
#include "protocol/engine_process.h"
#include "protocol/position.h"
#include "test_util.h"

namespace {

const char* const program_paths[] = {KAVO1_PATH, KAVO2_PATH};

// The position command's text after "position ".
bool board_from_position(Board& board, const std::string& position) {
    test_engine_setup();
    return position_from_text(board, position.c_str());
}

std::string position_after(const std::string& position, const std::string& move) {
    bool has_moves = position.find("moves ") != std::string::npos;
    return position + (has_moves ? " " : " moves ") + move;
}

bool move_is_legal_in(const std::string& position, const char* text) {
    Board board;
    if (!board_from_position(board, position)) return false;
    MoveList legal;
    generate_legal(legal, board);
    Move m = move_from_text(text, board);
    return m != MoveNone && movelist_contains(legal, m);
}

// True when the "bestmove" line names a legal move of the position, and its
// "ponder" move, when there is one, is legal after it.
bool bestmove_is_legal(const std::string& line, const std::string& position) {
    char best[16] = {}, ponder[16] = {};
    int fields = std::sscanf(line.c_str(), "bestmove %15s ponder %15s", best, ponder);
    if (fields < 1 || !move_is_legal_in(position, best)) return false;
    return fields < 2 || move_is_legal_in(position_after(position, best), ponder);
}

bool contains_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// "isready" during a search: answered at once, and no best move yet.
bool ready_while_searching(StartedEngine& engine) {
    std::optional<std::vector<std::string>> lines = engine.process.sync();
    return lines && !contains_prefix(*lines, "bestmove");
}

} // namespace

TEST(SearchProtocol, GoDepthAnswersWithALegalMove) {
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        const std::string position = "startpos moves e2e4 c7c5 g1f3";
        engine.send("position " + position);
        engine.send("go depth 3");
        std::vector<std::string> lines;
        std::optional<std::string> best =
            engine.process.read_until("bestmove", EngineTimeoutMs, &lines);
        ASSERT_TRUE(best) << path;
        EXPECT_TRUE(bestmove_is_legal(*best, position)) << *best;
        EXPECT_TRUE(contains_prefix(lines, "info depth 3")) << path;
        // Two quick searches in a row: the second thread is woken again
        // and waited for again (a lost wake would hang the wait).
        engine.send("go depth 3");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), position));
        EXPECT_EQ(engine.sync(), std::vector<std::string>{});
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// Depth, mate, move time and clock limits end the search by themselves;
// depth and mate limits stop after the summary of the last depth.
TEST(SearchProtocol, LimitsEndTheSearchByThemselves) {
    struct Case {
        const char* go;
        int last_depth; // 0: not checked
    };
    const Case cases[] = {
        {"go depth 0", 1},
        {"go depth 2", 2},
        {"go mate 2", 3},
        {"go movetime 30", 0},
        {"go wtime 400 btime 400", 0},
        {"go nodes 1000 depth 1", 1},
    };
    StartedEngine engine(KAVO1_PATH);
    const std::string position = "startpos moves d2d4";
    engine.send("position " + position);
    for (const Case& c : cases) {
        engine.send(c.go);
        std::vector<std::string> lines;
        std::optional<std::string> best =
            engine.process.read_until("bestmove", EngineTimeoutMs, &lines);
        ASSERT_TRUE(best) << c.go;
        EXPECT_TRUE(bestmove_is_legal(*best, position)) << c.go << ": " << *best;
        if (c.last_depth == 0) continue;
        std::string depth = "info depth " + std::to_string(c.last_depth);
        EXPECT_TRUE(contains_prefix(lines, depth + " seldepth ")) << c.go;
        EXPECT_FALSE(contains_prefix(lines, "info depth " + std::to_string(c.last_depth + 1)))
            << c.go;
    }
    EXPECT_EQ(engine.quit(), 0);
}

// A book move answers without a search: the second thread is never woken,
// so nothing waits for it, and the next search still runs on both threads.
TEST(SearchProtocol, BookMoveAnswersWithoutASearch) {
    char path[] = "/tmp/kavo_book_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // One entry: the initial position's key, e2e4 (to 28, from 12), weight 1.
    const unsigned char entry[16] = {0x46, 0x3B, 0x96, 0x18, 0x16, 0x91, 0xFC, 0x9C,
                                     0x03, 0x1C, 0x00, 0x01, 0,    0,    0,    0};
    ASSERT_EQ(write(fd, entry, sizeof entry), ssize_t(sizeof entry));
    close(fd);
    for (const char* program : program_paths) {
        StartedEngine engine(program);
        engine.send("setoption name OwnBook value true");
        engine.send(std::string("setoption name BookFile value ") + path);
        engine.send("position startpos");
        for (const char* go : {"go depth 5", "go wtime 1000 btime 1000"}) {
            engine.send(go);
            EXPECT_EQ(engine.bestmove(), "bestmove e2e4") << program << " " << go;
        }
        engine.send("position startpos moves e2e4");
        engine.send("go depth 3");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), "startpos moves e2e4"));
        EXPECT_EQ(engine.sync(), std::vector<std::string>{});
        EXPECT_EQ(engine.quit(), 0) << program;
    }
    unlink(path);
}

// "go infinite" holds its answer: "isready" and "uci" are answered during
// the search, "go", "position" and "setoption" are ignored, and "stop"
// brings the best move.
TEST(SearchProtocol, InfiniteSearchAnswersOnStop) {
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send("position startpos");
        engine.send("go infinite");
        EXPECT_TRUE(ready_while_searching(engine)) << path;
        engine.send("position startpos moves e2e4");
        engine.send("go depth 1");
        engine.send("setoption name MultiPV value 4");
        engine.send("uci");
        std::vector<std::string> lines;
        ASSERT_TRUE(engine.process.read_until("uciok", EngineTimeoutMs, &lines));
        EXPECT_TRUE(contains_prefix(lines, "option name MultiPV type spin default 1 "));
        EXPECT_FALSE(contains_prefix(lines, "bestmove"));
        engine.send("stop");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), "startpos"));
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// "stop", "position" and "go" in one burst: the search stops and answers,
// then the top-level loop reads the other two lines.
TEST(SearchProtocol, StopPositionGoInOneBurst) {
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send("position startpos");
        engine.send("go infinite");
        EXPECT_TRUE(ready_while_searching(engine));
        engine.process.send_raw("stop\nposition startpos moves e2e4\ngo depth 2\n");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), "startpos"));
        std::string second = engine.bestmove();
        EXPECT_TRUE(bestmove_is_legal(second, "startpos moves e2e4")) << second;
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// "go ponder" searches the predicted position; "ponderhit" turns it into an
// ordinary search under its clock, which ends it by itself.
TEST(SearchProtocol, PonderhitContinuesUnderTheClock) {
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send("setoption name Ponder value true");
        const std::string position = "startpos moves e2e4 e7e5";
        engine.send("position " + position);
        engine.send("go ponder wtime 1000 btime 1000");
        EXPECT_TRUE(ready_while_searching(engine)) << path;
        engine.send("ponderhit");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), position));
        EXPECT_EQ(engine.sync(), std::vector<std::string>{});
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// A search over a mated position ends at once while its answer is held:
// the holding state ignores "position" and "go" until "stop".
TEST(SearchProtocol, HeldAnswerIgnoresPositionAndGo) {
    const char* mated =
        "position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send(mated);
        engine.send("go infinite");
        EXPECT_EQ(engine.sync(), std::vector<std::string>{});
        engine.send("position startpos");
        engine.send("go depth 1");
        EXPECT_TRUE(ready_while_searching(engine)) << path;
        engine.send("stop");
        EXPECT_EQ(engine.bestmove(), "bestmove 0000");
        // "position startpos" was ignored: the mated position is still set.
        engine.send("go depth 1");
        EXPECT_EQ(engine.bestmove(), "bestmove 0000");
        engine.send("ponderhit"); // nothing held any more
        EXPECT_EQ(engine.sync(), std::vector<std::string>{});
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// "ucinewgame" during a search waits for the second thread and leaves the
// main thread's search running.
TEST(SearchProtocol, UcinewgameDuringASearch) {
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send("position startpos");
        engine.send("go infinite");
        engine.send("ucinewgame");
        EXPECT_TRUE(ready_while_searching(engine)) << path;
        engine.send("stop");
        EXPECT_TRUE(bestmove_is_legal(engine.bestmove(), "startpos"));
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// "quit" and the end of input end a running search with exit code 0.
TEST(SearchProtocol, QuitAndEndOfInputDuringASearch) {
    for (const char* path : program_paths) {
        for (bool by_quit : {true, false}) {
            StartedEngine engine(path);
            engine.send("position startpos");
            engine.send("go infinite");
            EXPECT_TRUE(ready_while_searching(engine));
            if (by_quit) {
                engine.send("quit");
            } else {
                engine.process.close_input();
            }
            EXPECT_EQ(engine.process.wait_exit(), 0) << path << (by_quit ? " quit" : " EOF");
        }
    }
}

// A search driven to the greatest height, 255, by a line of checks
// (web/test/deep-line.mjs tells how; the web tests search the same line in
// the wasm engines): both programs end with a legal move, so the main stack
// and the search thread's hold the line. kavo1 searches the same tree on
// every run and reaches the height; kavo2's trees differ from run to run, so
// only its move is checked.
TEST(SearchProtocol, LineOfChecksClimbsHighAndEndsWithAMove) {
    const std::string position = "fen 1N4k1/p3pb1p/3R1K1P/3PB2N/3PN1NP/2n5/R1PPP3/8 w - - 0 1";
    const long long height = 255;
    for (const char* path : program_paths) {
        StartedEngine engine(path);
        engine.send("position " + position);
        engine.send("go depth 5");
        std::vector<std::string> lines;
        std::optional<std::string> best =
            engine.process.read_until("bestmove", EngineTimeoutMs, &lines);
        ASSERT_TRUE(best) << path;
        EXPECT_TRUE(bestmove_is_legal(*best, position)) << *best;
        long long seldepth = 0;
        for (const std::string& line : lines)
            seldepth = std::max(seldepth, info_field(line, "seldepth"));
        if (path == program_paths[0]) {
            EXPECT_GE(seldepth, height);
        }
        EXPECT_EQ(engine.quit(), 0) << path;
    }
}

// The engine plays both sides of a short game on a fast clock; every answer
// must be a legal move of the position it was given.
TEST(SearchProtocol, ShortSelfPlayGameHasOnlyLegalMoves) {
    StartedEngine engine(KAVO2_PATH);
    engine.send("ucinewgame");
    std::string position = "startpos";
    // The clocks run as a tournament manager keeps them; no test is made of
    // the time used.
    long long clock_ms[2] = {1000, 1000};
    const long long increment_ms = 20;
    for (int ply = 0; ply < 16; ply++) {
        engine.send("position " + position);
        auto start = std::chrono::steady_clock::now();
        engine.send("go wtime " + std::to_string(clock_ms[0]) + " btime " +
                    std::to_string(clock_ms[1]) + " winc 20 binc 20");
        std::string best = engine.bestmove();
        auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        long long& own = clock_ms[ply % 2];
        own = std::max(own - used.count(), 1LL) + increment_ms;
        ASSERT_TRUE(bestmove_is_legal(best, position)) << position << ": " << best;
        position = position_after(position, best.substr(9, best.find(' ', 9) - 9));
        Board board;
        ASSERT_TRUE(board_from_position(board, position));
        MoveList legal;
        generate_legal(legal, board);
        if (legal.size == 0) break; // the game is over
    }
    EXPECT_EQ(engine.quit(), 0);
}

// "ucinewgame" read during a search of the king, bishop and knight ending,
// which uses its own corner tables, changes nothing in that search.
TEST(SearchProtocol, UcinewgameDuringCornerTableSearch) {
    const char* position = "position fen 8/8/8/4k3/8/8/8/KBN5 w - - 0 1\n";
    std::string plain = std::string(position) + "go depth 9\nisready\n";
    std::string renewed = std::string(position) + "go depth 9\nucinewgame\n";
    std::vector<std::string> expected = search_reports(plain.c_str());
    ASSERT_GT(expected.size(), 1u);
    EXPECT_EQ(search_reports(renewed.c_str()), expected);
}

// kavo2 whose second thread cannot be created: before the one-time set-up
// its address space is limited to leave room for a 16 MB table and the
// caches but not for the thread's stack beside them. The failure is reported
// once and the main thread searches alone. With room for the stack and
// half as much again, the thread starts. Sanitizers need more address space
// than this allows, and so does an emulator; Windows has no such limit.
TEST(SearchProtocol, SecondThreadThatCannotStart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's run-time needs more address space than the limit leaves";
#elif !defined(__linux__)
    GTEST_SKIP() << "no address-space limit to set here";
#else
    if (KAVO_ENGINE_RUNNER[0] != '\0')
        GTEST_SKIP() << "an emulator needs more address space than the limit leaves it";
    const uint64_t table = uint64_t(16) << 20;
    const struct {
        uint64_t headroom;
        bool starts;
    } cases[] = {
        {table + PlatformThreadStack / 2, false},
        {table + PlatformThreadStack * 3 / 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts ? "room for the stack" : "no room for the stack");
        EngineProcess engine(KAVO2_PATH);
        engine.read_banner();
        engine.send("setoption name Hash value 16");
        ASSERT_TRUE(engine.send("uci") && engine.read_until("uciok"));
        ASSERT_TRUE(engine.limit_address_space(c.headroom));
        for (const char* go : {"go depth 4", "go depth 3"}) {
            engine.send("position startpos");
            engine.send(go);
            ASSERT_TRUE(engine.read_until("bestmove ")) << go;
            ASSERT_TRUE(engine.sync()) << go;
        }
        if (!c.starts) {
            std::optional<std::string> error = engine.read_error_line();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->rfind("second_thread_start(): cannot create the thread: ", 0), 0u)
                << *error;
        }
        EXPECT_EQ(engine.read_error_line(300), std::nullopt);
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
#endif
}

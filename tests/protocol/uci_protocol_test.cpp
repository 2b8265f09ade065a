// The real programs through their standard streams: banner, "uci",
// "isready", "setoption", bad positions, and the ways the program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

struct Program {
    const char* path;
    int threads;
};

const Program programs[] = {{KAVO1_PATH, 1}, {KAVO2_PATH, 2}};

std::string threads_line(int threads) {
    return "                       Threads Used = " + std::to_string(threads) + " ";
}

// The name the engine gives: "KV" and the major.minor of the project's
// version (2.10.0 gives "Kavo Ember KV2.10").
std::string engine_name() {
    const std::string version = KAVO_VERSION;
    return "Kavo Ember KV" + version.substr(0, version.rfind('.'));
}

const std::vector<std::string> uci_answer = {
    "id name " + engine_name(),
    "id author Marrowby",
    "option name Hash type spin default 64 min 16 max 4096",
    "option name Ponder type check default false",
    "option name MultiPV type spin default 1 min 1 max 10",
    "option name OwnBook type check default false",
    "option name BookFile type string default performance.bin",
    "option name History Threshold type spin default 70 min 0 max 100",
    "option name Futility Pruning type check default true",
    "option name Futility Margin type spin default 100 min 35 max 500",
    "option name Extended Futility Margin type spin default 300 min 50 max 999",
    "option name Material type spin default 100 min 0 max 200",
    "option name Piece Activity type spin default 100 min 0 max 200",
    "option name Piece Square Tables type spin default 100 min 0 max 200",
    "option name King Safety type spin default 100 min 0 max 200",
    "option name Pawn Structure type spin default 100 min 0 max 200",
    "option name Passed Pawns type spin default 100 min 0 max 200",
    "option name Kavo Exchange Bonus type spin default 20 min 0 max 100",
    "uciok",
};

std::vector<std::string> uci_lines(EngineProcess& engine) {
    std::vector<std::string> lines;
    engine.send("uci");
    engine.read_until("uciok", EngineTimeoutMs, &lines);
    return lines;
}

} // namespace

TEST(UciProtocol, BannerNamesTheThreadCount) {
    for (const Program& program : programs) {
        EngineProcess engine(program.path);
        ASSERT_TRUE(engine.running());
        std::vector<std::string> banner = engine.read_banner();
        ASSERT_EQ(banner.size(), 12u) << program.path;
        EXPECT_EQ(banner[0], "  " + engine_name() + " ");
        for (size_t empty : {1, 3, 9, 11}) EXPECT_EQ(banner[empty], "") << empty;
        EXPECT_NE(banner[2], "");
        for (size_t credit = 4; credit < 9; credit++) EXPECT_NE(banner[credit], "") << credit;
        EXPECT_EQ(banner[10], threads_line(program.threads));
        EXPECT_EQ(engine.quit(), 0);
    }
}

TEST(UciProtocol, UciAnswersIdOptionsAndUciok) {
    for (const Program& program : programs) {
        EngineProcess engine(program.path);
        engine.read_banner();
        EXPECT_EQ(uci_lines(engine), uci_answer) << program.path;
        // Before and after the one-time set-up alike.
        std::optional<std::vector<std::string>> before = engine.sync();
        ASSERT_TRUE(before);
        EXPECT_TRUE(before->empty());
        EXPECT_EQ(uci_lines(engine), uci_answer);
        EXPECT_EQ(engine.quit(), 0);
    }
}

// setoption changes the value "uci" declares after "default"; names match
// ignoring case but otherwise exactly; values are stored as given.
TEST(UciProtocol, SetoptionChangesTheDeclaredDefault) {
    EngineProcess engine(KAVO2_PATH);
    engine.read_banner();
    engine.send("setoption name hash value 128");
    engine.send("setoption name MULTIPV value 20");
    engine.send("setoption name Nonexistent value 1");
    engine.send("setoption name  Ponder \t value true "); // runs of blanks: Ponder
    engine.send("setoption name BookFile value my book.bin");
    engine.send("setoption value 3 name Material"); // value before name: nothing set
    engine.send("setoption name Futility Margin");  // no value: nothing set
    std::optional<std::vector<std::string>> quiet = engine.sync();
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->empty());

    std::vector<std::string> expected = uci_answer;
    expected[2] = "option name Hash type spin default 128 min 16 max 4096";
    expected[3] = "option name Ponder type check default true";
    expected[4] = "option name MultiPV type spin default 20 min 1 max 10";
    expected[6] = "option name BookFile type string default my book.bin";
    EXPECT_EQ(uci_lines(engine), expected);

    // After the set-up a small "Hash" is stored but the table is kept.
    engine.send("setoption name Hash value 2");
    expected[2] = "option name Hash type spin default 2 min 16 max 4096";
    EXPECT_EQ(uci_lines(engine), expected);
    EXPECT_EQ(engine.quit(), 0);
}

// Lines that match no command, "position" without arguments, and "stop" or
// "ponderhit" with nothing to answer produce no output.
TEST(UciProtocol, UnknownAndIdleCommandsAreSilent) {
    EngineProcess engine(KAVO1_PATH);
    engine.read_banner();
    for (const char* line : {"", "  \t ", "position", "stop", "ponderhit", "debug on", "Uci",
                             "isready now", "isreadyx", "quit please", "ucinewgame"})
        engine.send(line);
    std::optional<std::vector<std::string>> before = engine.sync();
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->empty());
    EXPECT_EQ(engine.quit(), 0);
}

// Every error line written so far: once the program has answered on
// standard output, the messages written before the answer are all there.
std::vector<std::string> error_lines(EngineProcess& engine) {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = engine.read_error_line(200)) lines.push_back(*line);
    return lines;
}

bool all_start_with(const std::vector<std::string>& lines, const std::string& first,
                    const std::string& others) {
    if (lines.empty() || lines[0].rfind(first, 0) != 0) return false;
    for (const std::string& line : lines)
        if (line.rfind(first, 0) != 0 && line.rfind(others, 0) != 0) return false;
    return true;
}

// A reported position prints the reader's messages on standard error, and
// "go" on it answers at once without searching, until a good position.
TEST(UciProtocol, BadPositionIsReportedAndNeverSearched) {
    const std::string bad_fen = "board_from_fen(): bad FEN (pos=";
    const std::string illegal = "board_init_list(): illegal position";
    for (const Program& program : programs) {
        EngineProcess engine(program.path);
        engine.read_banner();
        engine.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
        engine.send("go depth 3");
        EXPECT_EQ(engine.read_line(), "bestmove 0000");
        std::vector<std::string> errors = error_lines(engine);
        EXPECT_TRUE(all_start_with(errors, illegal, illegal)) << testing::PrintToString(errors);

        engine.send("position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        engine.send("go depth 1");
        EXPECT_EQ(engine.read_line(), "bestmove 0000");
        errors = error_lines(engine);
        EXPECT_TRUE(all_start_with(errors, bad_fen, illegal)) << testing::PrintToString(errors);

        // Moves are never played on a reported board.
        engine.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4");
        std::optional<std::vector<std::string>> rest = engine.sync();
        ASSERT_TRUE(rest);
        EXPECT_TRUE(rest->empty());
        EXPECT_EQ(engine.quit(), 0) << program.path;
    }
}

// "quit" and the end of input end the program with exit code 0, before and
// after the one-time set-up (which starts kavo2's second thread).
TEST(UciProtocol, QuitAndEndOfInputExitWithZero) {
    for (const Program& program : programs) {
        for (bool set_up : {false, true}) {
            for (bool by_quit : {false, true}) {
                EngineProcess engine(program.path);
                engine.read_banner();
                if (set_up) {
                    ASSERT_TRUE(engine.sync());
                }
                if (by_quit) {
                    engine.send("quit");
                } else {
                    engine.close_input();
                }
                EXPECT_EQ(engine.wait_exit(), 0)
                    << program.path << (set_up ? " set up" : "") << (by_quit ? " quit" : " EOF");
            }
        }
    }
}

// A last line without its newline is still carried out.
TEST(UciProtocol, LastLineWithoutNewlineIsCarriedOut) {
    EngineProcess engine(KAVO1_PATH);
    engine.read_banner();
    engine.send_raw("isready");
    engine.close_input();
    EXPECT_EQ(engine.read_line(), "readyok");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Lines ended by CR LF, as Windows interfaces write them, are the same
// commands.
TEST(UciProtocol, CarriageReturnLineEndsAreCommandsToo) {
    EngineProcess engine(KAVO1_PATH);
    engine.read_banner();
    engine.send_raw("position startpos moves e2e4\r\nisready\r\ngo depth 1\r\n");
    EXPECT_EQ(engine.read_line(), "readyok");
    std::optional<std::string> best = engine.read_until("bestmove");
    ASSERT_TRUE(best);
    // Black's move: the move list before the CR was played.
    ASSERT_GE(best->size(), 13u) << *best;
    EXPECT_TRUE(best->at(10) == '7' || best->at(10) == '8') << *best;
    EXPECT_EQ(engine.quit(), 0);
}

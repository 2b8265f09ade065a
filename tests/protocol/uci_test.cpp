// The dispatcher in-process: line reading, the cutting of "setoption", and
// the commands obeyed or ignored in each state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/option.h"
#include "protocol/uci.h"
#include "search/search.h"
#include "search/thread.h"
#include "test_util.h"

namespace {

// Every line my_file_read_line gives for the text, with a buffer of size.
std::vector<std::string> lines_read(const std::string& text, int size) {
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::vector<std::string> lines;
    std::vector<char> buffer(size_t(size) + 8, '#');
    while (my_file_read_line(file, buffer.data(), size)) {
        EXPECT_EQ(buffer[size_t(size)], '#') << "wrote past the buffer";
        lines.emplace_back(buffer.data());
    }
    std::fclose(file);
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(UciReadLine, SplitsLinesAndDropsTheTailOfLongOnes) {
    EXPECT_EQ(lines_read("", 16), Lines{});
    EXPECT_EQ(lines_read("uci\n\nisready\n", 16), (Lines{"uci", "", "isready"}));
    EXPECT_EQ(lines_read("quit", 16), Lines{"quit"}); // no newline at the end
    EXPECT_EQ(lines_read("uci\r\nisready\r\n", 16), (Lines{"uci", "isready"}));
    // Seven characters fit a buffer of 8; the rest of that line is dropped.
    EXPECT_EQ(lines_read("abcdefghij\nxy\n", 8), (Lines{"abcdefg", "xy"}));
    EXPECT_EQ(lines_read("abcdefg\nxy", 8), (Lines{"abcdefg", "xy"}));
    std::string head(LineBufferSize - 1, 'x');
    EXPECT_EQ(lines_read(head + "isready\nstop\n", LineBufferSize), (Lines{head, "stop"}));
}

// Saves and restores the global state the commands touch.
class UciState : public testing::Test {
  protected:
    void SetUp() override {
        test_engine_setup();
        ASSERT_TRUE(board_from_fen(game_board, StartFen));
        game_board_ok = true;
        search_limits = SearchLimits{};
        thread_context[0].control.stop = false;
    }
    void TearDown() override {
        searching = hold_bestmove = bestmove_pending = false;
        thread_context[0].control.stop = false;
        search_limits = SearchLimits{};
        option_init();
        board_from_fen(game_board, StartFen);
        game_board_ok = true;
    }
    // Carries out the line and returns what it printed.
    static std::string run(const char* text) {
        char line[LineBufferSize];
        std::snprintf(line, sizeof line, "%s", text);
        testing::internal::CaptureStdout();
        uci_execute(line);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(UciState, SetoptionCutsNameAndValue) {
    struct Case {
        const char* line;
        const char* option;
        const char* value;
    };
    const Case cases[] = {
        {"setoption name Hash value 32", "Hash", "32"},
        {"setoption name multipv value 3", "MultiPV", "3"},
        {"setoption name Futility Margin value 90 ", "Futility Margin", "90 "},
        {"setoption name BookFile value a value b", "BookFile", "a value b"},
        {"setoption  name Material value 50", "Material", "50"},
        // Not set: an extra space in the name, no value, value before name,
        // "value" without its space, an empty name.
        {"setoption name  Piece Activity value 7", "Piece Activity", "100"},
        {"setoption name King Safety", "King Safety", "100"},
        {"setoption value 9 name Passed Pawns", "Passed Pawns", "100"},
        {"setoption name Pawn Structure value", "Pawn Structure", "100"},
        {"setoption name value 5", "Kavo Exchange Bonus", "20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_STREQ(option_get(c.option), c.value) << c.line;
    }
}

// While searching and while a best move is held, "go", "position" and
// "setoption" are ignored.
TEST_F(UciState, SearchingAndHoldingIgnoreGoPositionSetoption) {
    for (int state = 0; state < 2; state++) {
        searching = state == 0;
        bestmove_pending = state == 1;
        search_limits.depth_limit = 99;
        EXPECT_EQ(run("go depth 1"), "");
        EXPECT_EQ(search_limits.depth_limit, 99);
        EXPECT_EQ(run("position fen 8/8/8/8/8/8/8/8 w - - 0 1"), "");
        EXPECT_TRUE(game_board_ok);
        EXPECT_EQ(game_board.total_count, 32);
        EXPECT_EQ(run("setoption name Hash value 128"), "");
        EXPECT_STREQ(option_get("Hash"), "64");
        EXPECT_EQ(run("isready"), "readyok\n");
    }
}

TEST_F(UciState, StopAndPonderhitWhileSearching) {
    searching = true;
    hold_bestmove = true;
    search_limits.infinite = true;
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_FALSE(search_limits.infinite);
    EXPECT_FALSE(hold_bestmove);
    EXPECT_FALSE(thread_context[0].control.stop);

    hold_bestmove = true;
    search_limits.infinite = true;
    EXPECT_EQ(run("stop"), "");
    EXPECT_TRUE(thread_context[0].control.stop);
    EXPECT_FALSE(hold_bestmove);
    EXPECT_TRUE(search_limits.infinite); // the search ends by its stop flag
}

TEST_F(UciState, StopAndPonderhitReleaseAHeldBestMove) {
    for (const char* command : {"stop", "ponderhit"}) {
        bestmove_pending = true;
        run(command);
        EXPECT_FALSE(bestmove_pending) << command;
        EXPECT_FALSE(thread_context[0].control.stop) << command;
    }
    // With nothing held both are silent and change nothing.
    EXPECT_EQ(run("stop"), "");
    EXPECT_EQ(run("ponderhit"), "");
    EXPECT_FALSE(thread_context[0].control.stop);
}

TEST_F(UciState, ReportedPositionAnswersGoAtOnce) {
    EXPECT_EQ(run("position fen 8/8/8/8/8/8/8/8 w - - 0 1"), "");
    EXPECT_FALSE(game_board_ok);
    EXPECT_EQ(run("go infinite"), "bestmove 0000\n");
    EXPECT_FALSE(searching);
    EXPECT_FALSE(bestmove_pending);
    EXPECT_EQ(run("position startpos"), "");
    EXPECT_TRUE(game_board_ok);
}

// The game position is rebuilt from its FEN at every "position"; listed
// moves are played and their keys kept, up to the first move that is not
// legal.
TEST_F(UciState, PositionPlaysTheListedMoves) {
    run("position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    ASSERT_TRUE(game_board_ok);
    Board by_fen = game_board;
    EXPECT_EQ(by_fen.history_count, 0);
    for (const char* line : {"position startpos moves e2e4", "position startpos moves e2e4 e2e4",
                             "position startpos moves e2e4   "}) {
        run(line);
        ASSERT_TRUE(game_board_ok) << line;
        EXPECT_EQ(game_board.key, by_fen.key) << line;
        EXPECT_EQ(game_board.side, Black) << line;
        EXPECT_EQ(game_board.castle_flags, by_fen.castle_flags) << line;
        EXPECT_EQ(game_board.history_count, 1) << line;
        EXPECT_EQ(std::memcmp(game_board.squares, by_fen.squares, sizeof by_fen.squares), 0);
    }
}

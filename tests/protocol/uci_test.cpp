// The dispatcher in-process: line reading, the cutting of "setoption", and
// the commands obeyed or ignored in each state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/option.h"
#include "protocol/input.h"
#include "protocol/uci.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"
#include "test_util.h"

namespace {

using Lines = std::vector<std::string>;

// Every line input_take gives for the text arriving in chunks of the given
// size, then the end of input; a rejected line appears as "!" and its head.
Lines lines_taken(const std::string& text, size_t chunk) {
    auto input = std::make_unique<InputBuffer>();
    static char line[LineBufferSize];
    Lines lines;
    size_t fed = 0;
    for (;;) {
        LineStatus status = input_take(*input, line);
        if (status == LineStatus::End) return lines;
        if (status == LineStatus::Line) lines.emplace_back(line);
        if (status == LineStatus::TooLong) lines.push_back("!" + std::string(line));
        if (status != LineStatus::None) continue;
        if (fed == text.size()) {
            input->ended = true;
            continue;
        }
        // As a read does: the held bytes move to the front, then the free end fills.
        int held = input->end - input->start;
        std::memmove(input->bytes, input->bytes + input->start, size_t(held));
        input->start = 0;
        input->end = held;
        size_t count = std::min({chunk, size_t(LineBufferSize - held), text.size() - fed});
        std::memcpy(input->bytes + held, text.data() + fed, count);
        input->end += int(count);
        fed += count;
    }
}

} // namespace

TEST(UciReadLine, AssemblesLinesAndRejectsLongOnes) {
    const std::string fits(LineBufferSize - 1, 'x');
    const std::string spaces(1 << 20, ' ');
    struct Case {
        std::string text;
        Lines lines;
        int too_long; // reports on standard error
    };
    const Case cases[] = {
        {"", {}, 0},
        {"uci\n\nisready\n", {"uci", "", "isready"}, 0},
        {"quit", {"quit"}, 0}, // no newline at the end
        {"uci\r\nisready\r\n", {"uci", "isready"}, 0},
        {fits + "\nstop\n", {fits, "stop"}, 0},
        {fits + "x\nstop\n", {"!xxxxxxxxxxxxxxx", "stop"}, 1},
        {"go" + spaces + "depth 2\nisready\n", {"!go" + std::string(13, ' '), "isready"}, 1},
        {spaces + "position startpos\n" + fits + "yy", {"!position startp", "!xxxxxxxxxxxxxxx"}, 2},
    };
    for (const Case& c : cases) {
        for (size_t chunk : {size_t(1), size_t(7), size_t(LineBufferSize)}) {
            if (chunk == 1 && c.text.size() > 100000) continue;
            testing::internal::CaptureStderr();
            Lines lines = lines_taken(c.text, chunk);
            std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(lines, c.lines) << c.text.substr(0, 40) << " in chunks of " << chunk;
            std::string expected;
            for (int i = 0; i < c.too_long; i++) expected += "read_line(): line too long\n";
            EXPECT_EQ(errors, expected) << c.text.substr(0, 40);
        }
    }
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
        test_options_apply();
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
        {"setoption name Futility Margin value 90 ", "Futility Margin", "90"},
        {"setoption name BookFile value a value b", "BookFile", "a value b"},
        {"setoption name BookFile value  my  book.bin\t", "BookFile", "my  book.bin"},
        {"setoption  name Material value 50", "Material", "50"},
        {"setoption\tname  Piece \t Activity   value\t7", "Piece Activity", "7"},
        // Not set: no value, value before name, "value" without its space,
        // an empty name.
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

// "setoption" of "Hash" sizes the table anew once the engine is set up,
// unless the value is 3 or less; no other option touches it.
TEST_F(UciState, HashSizesTheTable) {
    run("setoption name Hash value 64");
    const uint32_t size_64 = trans_table.size;
    run("setoption name hash value 32");
    EXPECT_EQ(trans_table.size, size_64 / 2);
    run("setoption name Hash value 2");
    EXPECT_STREQ(option_get("Hash"), "2");
    EXPECT_EQ(trans_table.size, size_64 / 2);
    run("setoption name Material value 90");
    EXPECT_EQ(trans_table.size, size_64 / 2);
    run("setoption name Hash value 64");
    EXPECT_EQ(trans_table.size, size_64);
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
    EXPECT_EQ(run("go depth 2"), "bestmove 0000\n");
    EXPECT_FALSE(bestmove_pending);
    // An infinite search holds even this answer.
    for (const char* release : {"stop", "ponderhit"}) {
        EXPECT_EQ(run("go infinite"), "");
        EXPECT_FALSE(searching);
        EXPECT_TRUE(bestmove_pending);
        EXPECT_EQ(run("position startpos"), ""); // ignored while holding
        EXPECT_FALSE(game_board_ok);
        EXPECT_EQ(run(release), "bestmove 0000\n");
        EXPECT_FALSE(bestmove_pending);
    }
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

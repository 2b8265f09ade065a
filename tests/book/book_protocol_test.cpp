// The book through the real programs: a book move answers "go" at once,
// "go infinite" searches instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_file.h"
#include "protocol/engine_process.h"
#include "test_util.h"

namespace {

// Each test plays its whole exchange with both programs, starting a new process for each, so no
// option or position carries over from one to the other.
const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

// Kings and rooks on their home squares with all castling rights and nothing between them, so e1g1
// is a legal castling move.
const char* castle_fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// With a start position of 0, rfind can match only at index 0, so this is a prefix test that does
// not scan the rest of the line.
bool starts_with(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

class BookProtocolTest : public testing::Test {
  protected:
    ScratchDir scratch{testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::string book;

    void SetUp() override {
        // One record of weight 1 per position leaves the weighted draw a single outcome, so the
        // tests can expect an exact move. The order here does not matter, as book_bytes sorts by
        // key.
        book = scratch.write("book.bin",
                             book_bytes({{test_board(StartFen).key, book_text("e2e4"), 1},
                                         {test_board(castle_fen).key, book_text("e1h1"), 1}}));
    }

    void use_book(EngineProcess& engine) {
        engine.read_banner();
        engine.send("setoption name OwnBook value true");
        // The path holds the process id and the test's name, so it is known only at run time and
        // has to be sent as an option before the first "go".
        engine.send("setoption name BookFile value " + book);
    }

    // Every line from "go" to "bestmove", that one included.
    std::vector<std::string> go(EngineProcess& engine, const std::string& command) {
        std::vector<std::string> lines;
        engine.send(command);
        // The result is not checked here. Callers assert the number of lines, or that there are
        // some, before they index them.
        engine.read_until("bestmove", EngineTimeoutMs, &lines);
        return lines;
    }
};

TEST_F(BookProtocolTest, BookMoveAnswersAtOnceWithoutSearchOrPonder) {
    for (const char* program : programs) {
        EngineProcess engine(program);
        use_book(engine);
        engine.send("position startpos");
        std::vector<std::string> lines = go(engine, "go wtime 60000 btime 60000");
        ASSERT_EQ(lines.size(), 3u) << program;
        EXPECT_TRUE(starts_with(lines[0], "info time ")) << lines[0];
        EXPECT_TRUE(starts_with(lines[1], "info hashfull ")) << lines[1];
        EXPECT_EQ(lines[2], "bestmove e2e4");

        // The book's king-takes-rook castling is played as the king's step.
        engine.send(std::string("position fen ") + castle_fen);
        lines = go(engine, "go depth 3");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "bestmove e1g1");
        EXPECT_EQ(lines.size(), 3u);

        EXPECT_FALSE(engine.read_error_line(200)) << program;
        EXPECT_EQ(engine.quit(), 0);
    }
}

TEST_F(BookProtocolTest, GoInfiniteSearchesInsteadOfUsingTheBook) {
    for (const char* program : programs) {
        EngineProcess engine(program);
        use_book(engine);
        engine.send("position startpos");
        engine.send("go infinite");
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.read_until("info multipv", EngineTimeoutMs, &seen)) << program;
        for (const std::string& line : seen) EXPECT_FALSE(starts_with(line, "bestmove")) << line;
        engine.send("stop");
        std::optional<std::string> best = engine.read_until("bestmove");
        ASSERT_TRUE(best);
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Under "searchmoves" the book answers only with a move of the list; a book
// move outside it is searched instead, within the list.
TEST_F(BookProtocolTest, SearchmovesKeepTheBookToTheirMoves) {
    for (const char* program : programs) {
        EngineProcess engine(program);
        use_book(engine);
        engine.send("position startpos");
        std::vector<std::string> lines = go(engine, "go depth 3 searchmoves d2d4 e2e4");
        ASSERT_EQ(lines.size(), 3u) << program;
        EXPECT_EQ(lines[2], "bestmove e2e4");

        lines = go(engine, "go depth 3 searchmoves d2d4");
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(starts_with(lines[0], "info depth 1")) << lines[0];
        EXPECT_TRUE(starts_with(lines.back(), "bestmove d2d4")) << lines.back();

        // No legal move named: the list is every move, the book's among them.
        lines = go(engine, "go depth 3 searchmoves e7e5");
        ASSERT_EQ(lines.size(), 3u) << program;
        EXPECT_EQ(lines[2], "bestmove e2e4");
        EXPECT_EQ(engine.quit(), 0);
    }
}

} // namespace

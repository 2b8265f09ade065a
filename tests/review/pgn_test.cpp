// The PGN reader over the forms real files hold, and the writer's
// annotated game, from scores given here: no engine runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_file.h"
#include "position/make.h"
#include "review/line.h"
#include "review/pgn_read.h"
#include "review/pgn_write.h"
#include "test_util.h"

namespace {

// Every game of the text, read through a temporary file.
std::vector<PgnGame> read_all(const std::string& text) {
    test_engine_setup();
    // tmpfile opens in binary update mode, so the \r\n pairs and the leading mark reach the reader
    // unaltered, and the file is removed when closed.
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // An update stream needs a reposition between writing and reading; this one also goes back to
    // the first byte.
    std::rewind(file);
    PgnReader reader;
    reader.file = file;
    std::vector<PgnGame> games;
    // One object is filled again and again, so each game is copied out before the next read.
    for (PgnGame game; pgn_read_game(reader, game);) games.push_back(game);
    std::fclose(file);
    return games;
}

// A problem found while reading wins. Otherwise the line is built just to learn what stops it, and
// an empty text means neither step objected.
std::string problem_of(const PgnGame& game) {
    if (!game.problem.empty()) return game.problem;
    ReviewLine line;
    std::string problem;
    line_build(game, nullptr, line, problem);
    return problem;
}

// Gives the main line in SAN, or an empty list when the line cannot be built, so a failed build
// shows up as a mismatch with the expected moves.
std::vector<std::string> moves_of(const PgnGame& game) {
    std::vector<std::string> moves;
    ReviewLine line;
    std::string problem;
    if (line_build(game, nullptr, line, problem))
        for (const LinePly& ply : line.plies) moves.push_back(ply.san);
    return moves;
}

} // namespace

TEST(ReviewPgn, ReadsWhatRealFilesHold) {
    // Four games. The first mixes escaped quotes, clock comments, a nested variation and \r\n line
    // ends; the second starts from a FEN with Black to move; the third has no result, so the next
    // tag line has to end it; the last stops at the end of the text without a newline.
    const std::string text =
        "\xEF\xBB\xBF[Event \"Quotes \\\"here\\\" and \\\\\"]\r\n"
        "[White \"M\xC3\xBCller, J\xC3\xBCrgen\"]\r\n"
        "[Result \"1-0\"]\r\n\r\n"
        "{Before} 1. e4 {[%clk 0:05:00]} e5 $1 2. Nf3?! (2. f4 exf4 (2... d5) 3. Nf3)\r\n"
        "2... Nc6 ; a line comment\r\n"
        "3. Bb5 a6 {[%eval 0.3] [%clk 0:04:58]} 1-0\r\n"
        "\r\n"
        "[Event \"FEN\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/4k3/8/8/4PK2/8 b - - 3 40\"]\n\n"
        "40... Ke6 41. Ke3 *\n"
        "[Event \"No result, then the next game\"]\n\n1. d4 d5\n"
        "[Event \"Last\"]\n\n1. c4 1/2-1/2";
    const auto games = read_all(text);
    ASSERT_EQ(games.size(), 4u);
    EXPECT_EQ(*pgn_tag(games[0], "Event"), "Quotes \"here\" and \\");
    EXPECT_EQ(*pgn_tag(games[0], "White"), "M\xC3\xBCller, J\xC3\xBCrgen");
    EXPECT_EQ(games[0].result, "1-0");
    EXPECT_EQ(problem_of(games[0]), "");
    // The variation moves f4, exf4 and d5 are absent: only the main line becomes plies.
    EXPECT_EQ(moves_of(games[0]),
              (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}));
    EXPECT_EQ(moves_of(games[1]), (std::vector<std::string>{"Ke6", "Ke3"}));
    // A missing result stays empty and is not turned into "*".
    EXPECT_EQ(games[2].result, "");
    EXPECT_EQ(moves_of(games[2]), (std::vector<std::string>{"d4", "d5"}));
    EXPECT_EQ(*pgn_tag(games[3], "Event"), "Last");
    // The texts put together are the input, less its mark and the blank
    // lines between games.
    EXPECT_EQ(games[0].text.substr(0, 7), "[Event ");
    EXPECT_NE(games[0].text.find("\r\n"), std::string::npos);
}

TEST(ReviewPgn, GamesThatCannotBeRead) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"[Event \"x\"]\n\n1. e4 e5 2. Ke3 *\n", "illegal move 2. Ke3"},
        {"[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nf3 *\n", "illegal move 2... Nf3"},
        {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n", "bad FEN tag: not one king a side"},
        {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\n\n1. Kd2 *\n",
         "broken tag line (the game's line 1)"},
        {"[Event \"x\"]\n[Site x]\n\n1. e4 *\n", "broken tag line (the game's line 2)"},
        {"[Variant \"Chess960\"]\n\n1. e4 *\n", "variant \"Chess960\" is not standard chess"},
        {"1. e4 {never closed e5 *\n", "unterminated comment"},
        {"1. e4 (1. d4 d5 *\n", "unclosed variation"},
        {"1. e4 ) e5 *\n", "unmatched \")\""},
    };
    for (const Case& c : cases) {
        const auto games = read_all(c.text);
        // However broken the text, it still yields one game that carries the problem. The
        // assertion also has to come before games[0] is read.
        ASSERT_EQ(games.size(), 1u) << c.text;
        EXPECT_EQ(problem_of(games[0]), c.problem) << c.text;
    }
    // A brace left open swallows no game after a blank line.
    const auto games = read_all("[Event \"a\"]\n\n1. e4 {open\n\n[Event \"b\"]\n\n1. d4 *\n");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].problem, "unterminated comment");
    EXPECT_EQ(moves_of(games[1]), std::vector<std::string>{"d4"});
}

TEST(ReviewPgn, WriterAnnotatesTheMainLine) {
    const auto games = read_all("[Event \"x\"]\n[Annotator \"old\"]\n\n"
                                "1. e4 e5 2. Qh5 $1 {Early} Ke7?? (2... Nc6) 3. Qxe5# 1-0\n");
    ASSERT_EQ(games.size(), 1u);
    ReviewLine line;
    std::string problem;
    ASSERT_TRUE(line_build(games[0], nullptr, line, problem)) << problem;
    // Five plies make six positions: ply k leads from position k to position k + 1, and the
    // results are indexed by position.
    ASSERT_EQ(line.positions.size(), 6u);
    EXPECT_FALSE(line.positions[5].searched); // mated
    std::vector<PositionResult> results(6);
    // Scores are from White's side whoever is to move. The eval printed after a move is that of
    // the position it leads to, so 1. e4 shows 30 as 0.30, and the first value, 20, is never
    // printed.
    const int cps[] = {20, 30, 25, -20, 900};
    const char* best[] = {"e2e4", "g1f3", "b1c3", "b8c6", "h5e5"};
    for (int k = 0; k < 5; k++) {
        results[size_t(k)].score = score_cp(cps[k]);
        results[size_t(k)].best = best[k];
        results[size_t(k)].line = {best[k]};
    }
    // A longer line than the single best move shows that the variation is written with its
    // continuation: 2... Nc6 3. Bc4 g6.
    results[3].line = {"b8c6", "f1c4", "g7g6"};
    // Replaces the 900 set above. A forced mate after 2... Ke7 is what brings out both #1 and the
    // checkmate sentence.
    results[4].score = score_mate(1, White);
    // The mated position was not searched, so its score is the one line_build gave it.
    results[5].score = line.positions[5].score;
    const std::string full =
        pgn_write_reviewed(games[0], line, results, ReviewMode::Full, "Kavo Ember KV2.10");
    EXPECT_EQ(full, "[Event \"x\"]\n[Annotator \"Kavo Ember KV2.10\"]\n"
                    "[WhiteAccuracy \"91.1\"]\n[BlackAccuracy \"12.8\"]\n"
                    "[WhiteACPL \"15\"]\n[BlackACPL \"510\"]\n\n"
                    "1. e4 { [%eval 0.30] } 1... e5 { [%eval 0.25] } 2. Qh5 $1 { [%eval -0.20] }\n"
                    "{ Early } 2... Ke7 $4 { [%eval #1] } { Checkmate is now unavoidable. Nc6 was\n"
                    "best. } (2... Nc6 3. Bc4 g6) (2... Nc6) 3. Qxe5# 1-0\n\n");
    // Reviewed again, the output holds its own judgement and best line once.
    const auto again = read_all(full);
    ReviewLine line_again;
    ASSERT_TRUE(line_build(again[0], nullptr, line_again, problem));
    // Equal text means the first pass's tags, evals, sentence and variation were recognised and
    // replaced, while the game's own (2... Nc6) was kept.
    EXPECT_EQ(
        pgn_write_reviewed(again[0], line_again, results, ReviewMode::Full, "Kavo Ember KV2.10"),
        full);
    // Made here but compared at the end of the test, because line is rebuilt from another game in
    // between.
    const std::string evals =
        pgn_write_reviewed(games[0], line, results, ReviewMode::Evaluations, "K");
    // Empty variations are left out, nested ones too.
    const auto empty = read_all("1. e4 ( ( ) ) *\n");
    ASSERT_TRUE(line_build(empty[0], nullptr, line, problem));
    // One ply needs two results; left at their defaults they print as 0.00.
    const std::vector<PositionResult> none(2);
    EXPECT_EQ(pgn_write_reviewed(empty[0], line, none, ReviewMode::Evaluations, "K"),
              "[Annotator \"K\"]\n\n1. e4 { [%eval 0.00] } *\n\n");
    // A ";" comment's "}" cannot stay in a brace comment.
    const auto semicolon = read_all("1. e4 ; a } b\n*\n");
    ReviewLine one;
    ASSERT_TRUE(line_build(semicolon[0], nullptr, one, problem));
    const std::vector<PositionResult> two(2);
    // The lone brace is dropped as a word, so "a } b" becomes "a b" with a single space.
    EXPECT_EQ(pgn_write_reviewed(semicolon[0], one, two, ReviewMode::Evaluations, "K"),
              "[Annotator \"K\"]\n\n1. e4 { [%eval 0.00] } { a b } *\n\n");
    // Without the full mode there are no accuracy or loss tags, no sentence and no best-line
    // variation, but the $4 judgement stays.
    EXPECT_EQ(evals, "[Event \"x\"]\n[Annotator \"K\"]\n\n"
                     "1. e4 { [%eval 0.30] } 1... e5 { [%eval 0.25] } 2. Qh5 $1 { [%eval -0.20] }\n"
                     "{ Early } 2... Ke7 $4 { [%eval #1] } (2... Nc6) 3. Qxe5# 1-0\n\n");
}

TEST(ReviewPgn, UnreviewedGamesAreWrittenUnchanged) {
    auto games = read_all("[Event \"x\"]\r\n\r\n1. e4 e5 2. Ke3 *\r\n");
    ASSERT_EQ(games.size(), 1u);
    // The note goes between the tags and the moves, and \r\n is written as \n.
    EXPECT_EQ(pgn_write_unreviewed(games[0], "illegal move 2. Ke3"),
              "[Event \"x\"]\n\n{ kavo-review: not reviewed: illegal move 2. Ke3 }\n"
              "1. e4 e5 2. Ke3 *\n\n");
    games = read_all("[Event x]\n\n1. e4 *\n");
    // With a broken tag line the note goes ahead of the whole text instead.
    EXPECT_EQ(pgn_write_unreviewed(games[0], games[0].problem),
              "{ kavo-review: not reviewed: broken tag line (the game's line 1) }\n"
              "[Event x]\n\n1. e4 *\n\n");
}

TEST(ReviewPgn, WrapsAtEightyColumns) {
    std::vector<std::string> words;
    // Mixing long comments that contain spaces with short moves makes the breaks fall at varying
    // columns.
    for (int i = 0; i < 200; i++) words.push_back(i % 7 == 0 ? "{ [%eval -12.34] }" : "Nxe4");
    // A single word over 80 characters cannot be broken, so its line may run over.
    words.push_back(std::string(100, 'x'));
    // PGN readers skip a line that has "%" in its first column, so this word may not open one.
    // Coming after the long word, it has to stay on that line even past column 80.
    words.push_back("%escape-like");
    const std::string text = pgn_wrap(words);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line.size() <= 80 || line.find(' ') == std::string::npos ||
                    line.find('%') != std::string::npos)
            << line;
        EXPECT_NE(line[0], '%');
    }
}

TEST(ReviewPgn, BookMovesWhileTheGameIsInTheBook) {
    test_engine_setup();
    // 1. e4 e5 are in the book, 2. Nf3 is not; 2... Nc6 is, but the game
    // has left the book.
    Board board = test_board(StartFen);
    std::vector<Record> records;
    const char* moves[] = {"e2e4", "e7e5", "b1c3", "b8c6"};
    for (const char* m : moves) {
        // b1c3 is just a marker for White's second move: g1f3 is played instead and no record is
        // written. The position after 1. e4 e5 thus has no entry, while the one after 2. Nf3 holds
        // b8c6.
        if (std::string(m) == "b1c3") {
            UndoInfo undo;
            move_make(board, text_move(board, "g1f3"), undo);
            continue;
        }
        // The record is keyed by the position before the move, so it has to be added before
        // move_make changes the board.
        records.push_back(Record{board.key, book_text(m), 1});
        UndoInfo undo;
        move_make(board, text_move(board, m), undo);
    }
    ScratchDir dir("review");
    const std::string path = dir.write("book.bin", book_bytes(records));
    ReviewBook book;
    ASSERT_TRUE(review_book_open(book, path.c_str()));
    const auto games = read_all("1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
    ReviewLine line;
    std::string problem;
    ASSERT_TRUE(line_build(games[0], &book, line, problem)) << problem;
    std::vector<bool> in_book;
    for (const LinePly& ply : line.plies) in_book.push_back(ply.book);
    EXPECT_EQ(in_book, (std::vector<bool>{true, true, false, false, false}));
    // book_close takes no argument: the open book is shared state outside ReviewBook, so it is
    // closed before the next open.
    book_close();
    ReviewBook missing;
    EXPECT_FALSE(review_book_open(missing, (path + ".none").c_str()));
}

// Every command answered, through the real programs: padded and tabbed
// lines, lines that do not fit, held answers on a reported board, a book
// that is no regular file, castling written as king takes rook, every "go"
// form, the end of input during a search, half-written lines and depth 1 on
// an empty clock.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "position/legal.h"
#include "protocol/engine_process.h"
#include "protocol/position.h"
#include "test_util.h"

namespace {

const char* const program_paths[] = {KAVO1_PATH, KAVO2_PATH};

bool starts_with(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

bool contains_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (starts_with(line, prefix)) return true;
    return false;
}

// True when the "bestmove" line names a legal move of the position (the
// text after "position ").
bool bestmove_is_legal(const std::string& line, const std::string& position) {
    char best[16] = {};
    if (std::sscanf(line.c_str(), "bestmove %15s", best) != 1) return false;
    test_engine_setup();
    Board board;
    if (!position_from_text(board, position.c_str())) return false;
    MoveList legal;
    generate_legal(legal, board);
    Move m = move_from_text(best, board);
    return m != MoveNone && movelist_contains(legal, m);
}

bool is_answer(const std::string& line) {
    return line == "readyok" || starts_with(line, "bestmove ");
}

// One form: the text sent in one burst, then (when close is set) the end of
// input. The answers ("readyok" and "bestmove" lines) must come in this
// order; "bestmove" alone stands for any move legal in legal_in. When error
// is given, a line of standard error must start with it.
struct Form {
    const char* what;
    std::string input;
    std::vector<std::string> answers;
    std::string legal_in;
    std::string error;
    bool close;
};

void form_check(const char* path, const Form& form) {
    SCOPED_TRACE(std::string(path) + ": " + form.what);
    EngineProcess engine(path);
    engine.read_banner();
    ASSERT_TRUE(engine.send_raw(form.input));
    if (form.close) engine.close_input();

    std::vector<std::string> answers;
    std::vector<std::string> lines;
    while (answers.size() < form.answers.size() || form.close) {
        std::optional<std::string> line = engine.read_line();
        if (!line) break; // the end of output, or no answer in time
        lines.push_back(*line);
        if (is_answer(*line)) answers.push_back(*line);
    }
    ASSERT_EQ(answers.size(), form.answers.size()) << testing::PrintToString(answers);
    for (size_t i = 0; i < answers.size(); i++) {
        if (form.answers[i] == "bestmove")
            EXPECT_TRUE(bestmove_is_legal(answers[i], form.legal_in)) << answers[i];
        else
            EXPECT_EQ(answers[i], form.answers[i]);
    }
    if (!form.close) {
        // Nothing more is answered, and the program is still listening.
        std::optional<std::vector<std::string>> rest = engine.sync();
        ASSERT_TRUE(rest);
        EXPECT_FALSE(contains_prefix(*rest, "bestmove")) << testing::PrintToString(*rest);
        engine.send("quit");
    }
    EXPECT_EQ(engine.wait_exit(), 0);
    if (!form.error.empty()) {
        std::vector<std::string> errors;
        while (std::optional<std::string> line = engine.read_error_line(200))
            errors.push_back(*line);
        EXPECT_TRUE(contains_prefix(errors, form.error)) << testing::PrintToString(errors);
        int count = 0;
        for (const std::string& line : errors) count += starts_with(line, form.error) ? 1 : 0;
        EXPECT_EQ(count, 1) << "reported once";
    }
}

// A knight going out and back, again and again: a legal move list of the
// given length at least.
std::string knight_shuffle(size_t length) {
    std::string moves;
    while (moves.size() < length) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

const std::string reported_fen = "position fen 8/8/8/8/8/8/8/8 w - - 0 1\n";
const std::string castled = "startpos moves d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8";

} // namespace

TEST(InputProtocol, EveryFormIsAnswered) {
    const std::string too_long = "read_line(): line too long";
    const std::vector<std::string> one_move = {"bestmove"};
    const Form forms[] = {
        // 1. Blanks around and between words.
        {"trailing space", "isready \n", {"readyok"}, "", "", false},
        {"leading space", " isready\n", {"readyok"}, "", "", false},
        {"tab and CR", "\tisready\t\r\n", {"readyok"}, "", "", false},
        {"go with a tab", "position startpos\ngo\tdepth 1\n", one_move, "startpos", "", false},
        {"FEN fields apart",
         "position  fen\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR  b\tKQkq  e3 0  1 \t moves"
         "   e7e5\tg1f3\ngo depth 1\n",
         one_move, "startpos moves e2e4 e7e5 g1f3", "", false},
        // 2. A line that does not fit is not carried out at all.
        {"go beyond the buffer",
         "go" + std::string(1 << 20, ' ') + "depth 2\nisready\n",
         {"readyok"},
         "",
         too_long,
         false},
        {"position beyond the buffer",
         "position startpos moves" + knight_shuffle(70000) +
             "\ngo depth 1\nposition startpos moves e2e4\ngo depth 1\n",
         {"bestmove 0000", "bestmove"},
         "startpos moves e2e4",
         too_long,
         false},
        // 3. A held answer on a reported board.
        {"infinite on a reported board",
         reported_fen + "go infinite\nisready\nstop\n",
         {"readyok", "bestmove 0000"},
         "",
         "",
         false},
        {"ponder on a reported board",
         reported_fen + "go ponder wtime 1000 btime 1000\nisready\nponderhit\n",
         {"readyok", "bestmove 0000"},
         "",
         "",
         false},
        // 5. Castling as the king taking its own rook; a move not played.
        {"king takes own rook",
         "position startpos moves d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1a1 e8a8\ngo depth "
         "1\n",
         one_move, castled, "", false},
        {"kingside king takes rook",
         "position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8\ngo depth 1\n", one_move,
         "startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1 e8g8", "", false},
        {"illegal move", "position startpos moves e2e4 e7e5 e1e3 d2d4\ngo depth 1\n", one_move,
         "startpos moves e2e4 e7e5", "position(): illegal move \"e1e3\"", false},
        {"malformed move", "position startpos moves e2e4 e7\ngo depth 1\n", one_move,
         "startpos moves e2e4", "position(): illegal move \"e7\"", false},
        // 6, 7. Every "go" with a limit ends; a bare "go" answers at "stop".
        {"negative clock", "position startpos\ngo wtime -100 btime -100\n", one_move, "startpos",
         "", false},
        {"negative move time", "position startpos\ngo movetime -5\n", one_move, "startpos", "",
         false},
        {"negative depth", "position startpos\ngo depth -1\n", one_move, "startpos", "", false},
        {"negative mate", "position startpos\ngo mate -5\n", one_move, "startpos", "", false},
        {"clock without its number", "position startpos\ngo wtime\n", one_move, "startpos",
         "parse_go(): missing argument", false},
        {"bare go",
         "position startpos\ngo \nisready\nstop\n",
         {"readyok", "bestmove"},
         "startpos",
         "",
         false},
        // 8. The end of input during a search answers; "quit" does not.
        {"end during a depth search", "position startpos\ngo depth 60\n", one_move, "startpos", "",
         true},
        {"end during an infinite search", "position startpos\ngo infinite\n", one_move, "startpos",
         "", true},
        {"end during a ponder search", "position startpos\ngo ponder wtime 9000000 btime 9000000\n",
         one_move, "startpos", "", true},
        {"end while an answer is held",
         reported_fen + "go infinite\n",
         {"bestmove 0000"},
         "",
         "",
         true},
        {"quit during a search",
         "position startpos\ngo infinite\nisready\nquit\n",
         {"readyok"},
         "",
         "",
         true},
    };
    for (const char* path : program_paths)
        for (const Form& form : forms) form_check(path, form);
}

// A book path that names no regular file is a book that cannot be opened:
// silent, and the search runs.
TEST(InputProtocol, BookThatIsNoRegularFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes or devices in the file system";
#else
    char dir[] = "/tmp/kavo_book_dir_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& book : {fifo, std::string("/dev/zero"), std::string(dir)}) {
        Form form{"book",
                  "setoption name OwnBook value true\nsetoption name BookFile value " + book +
                      "\nisready\nposition startpos\ngo depth 1\n",
                  {"readyok", "bestmove"},
                  "startpos",
                  "",
                  false};
        form.what = book.c_str();
        form_check(KAVO2_PATH, form);
    }
    unlink(fifo.c_str());
    rmdir(dir);
#endif
}

// 9. A line that arrives in parts is carried out once its newline is there,
// and the search goes on meanwhile: progress lines keep coming. Each part is
// sent at the start of the search or just after a progress line, so the next
// progress line, a second later, comes from a search that went on after the
// part arrived. One program a test, so that the two wait side by side.
namespace {

void half_written_line_check(const char* path) {
    EngineProcess engine(path);
    engine.read_banner();
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.sync());
    std::vector<std::string> lines;
    for (const char* part : {"isre", "ady"}) {
        ASSERT_TRUE(engine.send_raw(part));
        ASSERT_TRUE(engine.read_until("info time ", EngineTimeoutMs, &lines)) << part;
        EXPECT_FALSE(contains_prefix(lines, "readyok")) << part;
    }
    ASSERT_TRUE(engine.send_raw("\n"));
    ASSERT_TRUE(engine.read_until("readyok", EngineTimeoutMs, &lines));
    ASSERT_TRUE(engine.send_raw("st"));
    ASSERT_TRUE(engine.read_until("info time ", EngineTimeoutMs, &lines));
    EXPECT_FALSE(contains_prefix(lines, "bestmove"));
    ASSERT_TRUE(engine.send_raw("op\n"));
    std::optional<std::string> best = engine.read_until("bestmove");
    ASSERT_TRUE(best);
    EXPECT_TRUE(bestmove_is_legal(*best, "startpos")) << *best;
    EXPECT_EQ(engine.quit(), 0);
}

} // namespace

TEST(InputProtocolSlow, HalfWrittenLineNeverBlocksTheSearchOfKavo1) {
    half_written_line_check(KAVO1_PATH);
}
TEST(InputProtocolSlow, HalfWrittenLineNeverBlocksTheSearchOfKavo2) {
    half_written_line_check(KAVO2_PATH);
}

// 10. On a nearly empty clock depth 1 is given up once a root move has a
// value (its summary line never comes); without a clock it completes.
TEST(InputProtocol, DepthOneUnderAnEmptyClock) {
    const std::string position =
        "fen rnb4r/pp2k3/6p1/2P1Pq2/5p1p/b1NB2P1/PP2KP1n/R1B2NR1 w - - 2 21";
    for (const char* path : program_paths) {
        for (const char* go : {"go wtime 1 btime 1", "go depth 1"}) {
            SCOPED_TRACE(std::string(path) + ": " + go);
            EngineProcess engine(path);
            engine.read_banner();
            engine.send("position " + position);
            engine.send(go);
            std::vector<std::string> lines;
            std::optional<std::string> best =
                engine.read_until("bestmove", EngineTimeoutMs, &lines);
            ASSERT_TRUE(best);
            EXPECT_TRUE(bestmove_is_legal(*best, position)) << *best;
            bool clock = std::string(go) == "go wtime 1 btime 1";
            EXPECT_EQ(contains_prefix(lines, "info depth 1 seldepth "), !clock);
            EXPECT_EQ(engine.quit(), 0);
        }
    }
}

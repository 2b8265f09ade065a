// evaluate: exact draws, tempo, draw scaling, early exits, patterns and
// colour symmetry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/option.h"
#include "eval/eval.h"
#include "eval/pst.h"
#include "eval/terms.h"
#include "position/legal.h"
#include "position/make.h"
#include "test_util.h"

namespace {

const char* const TermOptions[] = {"Piece Square Tables", "Pawn Structure", "Piece Activity",
                                   "King Safety", "Passed Pawns"};

void caches_clear() {
    eval_caches_clear(test_eval_caches());
}

class EvalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_engine_setup();
        caches_clear();
    }
    void TearDown() override {
        for (const char* name : TermOptions) option_set(name, "100");
        test_options_apply();
        caches_clear();
    }
    // Every group but material weighted 0: the value is material, tempo
    // and patterns alone. Boards must be set up after this.
    static void material_only() {
        for (const char* name : TermOptions) option_set(name, "0");
        test_options_apply();
        caches_clear();
    }
    static int eval(const char* fen, int alpha = -30000, int beta = 30000) {
        Board board = test_board(fen);
        return evaluate(test_eval_caches(), board, alpha, beta);
    }
};

TEST_F(EvalTest, ExactDrawsAndBareKings) {
    const char* zero[] = {
        "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1",   "3qk3/8/8/8/8/8/8/3QK3 b - - 0 1",
        "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1",   "1n2k3/8/8/8/8/8/8/1N2K3 b - - 0 1",
        "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/1N2K3 b - - 0 1",   "1n2k3/8/8/8/8/8/8/4K3 w - - 0 1",
    };
    for (const char* fen : zero) EXPECT_EQ(eval(fen), 0) << fen;
    // Kings alone keep an eighth of the tempo: 10 * 2 / 16.
    EXPECT_EQ(eval("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 1);
    EXPECT_EQ(eval("4k3/8/8/8/8/8/8/4K3 b - - 0 1"), 1);
}

TEST_F(EvalTest, TempoInBothPhases) {
    EXPECT_EQ(eval(StartFen), 20);
    EXPECT_EQ(eval("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 20);
    EXPECT_EQ(eval("4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1"), 10);
    EXPECT_EQ(eval("4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1"), 10);
}

// A whole evaluation whose pawn structure holds a pawn that is open but no
// candidate (c4): two enemy pawns ahead on one rank of its two side files.
TEST_F(EvalTest, WholeEvaluationWithANonCandidatePawn) {
    EXPECT_EQ(eval("rn1qkbnr/ppp1pppp/8/5b2/2p5/4P3/PP1PBPPP/RNBQK1NR w KQkq - 0 1"), -70);
}

TEST_F(EvalTest, DrawishBishopsHalveOnlyFullScales) {
    material_only();
    // Material 160/180 with tempo 20/10 at phase 235.
    EXPECT_EQ(eval("2b1k3/8/8/8/8/8/PP6/3BK3 w - - 0 1"), 189);
    EXPECT_EQ(eval("2b1k3/8/8/8/8/8/PP6/2B1K3 w - - 0 1"), 94);
    EXPECT_EQ(eval("2b1k3/8/8/8/8/8/PP6/2B1K3 b - - 0 1"), -83);
    // One pawn up: the material scale 4 stays 4.
    EXPECT_EQ(eval("4k3/8/8/8/8/7b/P7/2B1K3 w - - 0 1"), 100 * 4 / 16);
}

TEST_F(EvalTest, RecogniserDrawKeepsOneSixteenth) {
    material_only();
    // Knight and rook pawn against the king in the corner: 445 / 16.
    EXPECT_EQ(eval("k7/P7/8/8/8/8/8/1N2K3 w - - 0 1"), 27);
    EXPECT_EQ(eval("k7/P7/8/8/8/8/8/1N2K3 b - - 0 1"), -26);
    EXPECT_EQ(eval("7k/P7/8/8/8/8/8/1N2K3 w - - 0 1"), 445);
}

// Material 100/100 with tempo: the value is 100 times the working scale.
TEST_F(EvalTest, LoneFileDrawPatterns) {
    material_only();
    struct Case {
        const char* fen;
        int value;
    };
    const Case cases[] = {
        {"k7/8/P7/P7/8/8/8/2B1K3 w - - 0 1", 0}, // rook pawns, wrong bishop, king in the corner
        {"k7/8/P7/P7/8/8/8/2B1K3 b - - 0 1", 0},
        {"1k6/8/8/8/P7/P7/8/2B1K3 w - - 0 1", 0},
        {"2k5/8/P7/P7/8/8/8/2B1K3 w - - 0 1", 534}, // king too far from a8
        {"8/3k4/8/3P4/8/8/8/2B1K1n1 w - - 0 1",
         100 / 16}, // king in front, bishop of the other colour
        {"8/3k4/8/3P4/8/8/4B3/4K1n1 w - - 0 1", 100 * 4 / 16}, // bishop of the king's colour
        {"8/3k4/8/3P4/8/8/8/1N2K1b1 w - - 0 1", 100 / 16},     // knight pawn, king in front
        {"3k4/3P4/8/8/8/8/8/1N2K1b1 w - - 0 1", 100 * 4 / 16}, // ... not beyond the sixth rank
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.fen), c.value) << c.fen;
}

// Rook, bishop and knight each, Black a pawn up: v = -73 before the
// scaling, Black's scale 8 gives -36.
TEST_F(EvalTest, EarlyExitsReturnTheUnscaledValue) {
    material_only();
    const char* fen = "r1b1k1n1/p7/8/8/8/8/8/R1B1K1N1 w - - 0 1";
    EXPECT_EQ(eval(fen), -36);
    struct Case {
        int alpha, beta, value;
        EvalExit exit;
    };
    const Case cases[] = {
        {-30000, -197, -36, EvalExit::Complete},
        {-30000, -198, -73, EvalExit::SecondLazyExit}, // -73 - 124 > -198
        {-30000, -432, -73, EvalExit::SecondLazyExit},
        {-30000, -433, -73, EvalExit::FirstLazyExit}, // -73 - 359 > -433
        {51, 30000, -36, EvalExit::Complete},
        {52, 30000, -73, EvalExit::SecondLazyExit},
        {287, 30000, -73, EvalExit::FirstLazyExit},
    };
    for (const Case& c : cases) {
        Board board = test_board(fen);
        EvalTrace trace;
        EXPECT_EQ(evaluate_traced(test_eval_caches(), board, c.alpha, c.beta, trace), c.value)
            << c.alpha << " " << c.beta;
        EXPECT_EQ(trace.exit, c.exit) << c.alpha << " " << c.beta;
        EXPECT_EQ(eval(fen, c.alpha, c.beta), c.value) << c.alpha << " " << c.beta;
    }
    // Fewer than four pieces a side: never an early exit.
    EXPECT_EQ(eval("2b1k3/8/8/8/8/8/PP6/2B1K3 w - - 0 1", 5000, 5001), 94);
    EXPECT_EQ(eval("2b1k3/8/8/8/8/8/PP6/2B1K3 w - - 0 1", -5001, -5000), 94);
}

TEST_F(EvalTest, Patterns) {
    struct Case {
        const char* fen;
        int opening, endgame;
    };
    const Case cases[] = {
        {"1B2k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -100, -100}, // a7/b6 and b8/c7 count once
        {"4k1B1/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", -100, -100},
        {"4k3/8/8/8/8/1P4P1/b6b/4K3 w - - 0 1", 200, 200},
        {"4k3/8/8/8/1P4P1/b6b/8/4K3 w - - 0 1", 100, 100},
        {"4k3/8/B6B/1p4p1/8/8/8/4K3 w - - 0 1", -100, -100},
        {"4k3/Q7/1p6/8/8/8/8/4K3 w - - 0 1", 0, 0},      // a queen is no bishop
        {"4k3/8/8/8/8/3N4/3P4/2B1K3 w - - 0 1", -50, 0}, // blocked c1 bishop
        {"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", 0, 0},
        {"2b1kb2/3pp3/3nn3/8/8/8/8/4K3 w - - 0 1", 100, 0},
        {"4k3/8/8/8/8/8/8/R1K5 w - - 0 1", -50, 0}, // cornered rooks
        {"4k3/8/8/8/8/8/7R/5K2 w - - 0 1", -50, 0},
        {"1kr5/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
        {"1k6/r7/8/8/8/8/8/4K3 w - - 0 1", 50, 0},
        {"6kr/8/8/8/8/8/8/4K3 w - - 0 1", 50, 0},
        {"6kq/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        EvalTrace trace;
        evaluate_traced(test_eval_caches(), board, -30000, 30000, trace);
        ASSERT_EQ(trace.exit, EvalExit::Complete) << c.fen;
        EXPECT_EQ(trace.term[TermPatterns].opening, c.opening) << c.fen;
        EXPECT_EQ(trace.term[TermPatterns].endgame, c.endgame) << c.fen;
    }
}

// A varied set: pseudo-random games from several starts, plus endings.
std::vector<Board> symmetry_positions() {
    const char* starts[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1",
        "r3k3/1p6/8/8/8/8/6P1/4K2R b Kq - 0 1",
    };
    std::vector<Board> boards;
    uint32_t seed = 12345;
    for (const char* fen : starts) {
        Board board = test_board(fen);
        boards.push_back(board);
        for (int ply = 0; ply < 80; ply++) {
            MoveList list;
            generate_legal(list, board);
            if (list.size == 0) break;
            seed = seed * 1103515245u + 12345u;
            Move m = list.move[(seed >> 16) % uint32_t(list.size)];
            UndoInfo undo;
            move_make(board, m, undo);
            boards.push_back(board);
        }
    }
    const char* endings[] = {
        "k7/P7/8/8/8/8/8/1N2K3 w - - 0 1",          "8/8/8/3P4/8/b7/8/K3k3 b - - 0 1",
        "1k5r/8/1P6/8/8/8/8/R3K3 w - - 0 1",        "8/PK6/8/8/8/8/8/q6k w - - 0 1",
        "7k/8/1PK5/8/8/8/8/7r b - - 0 1",           "8/8/8/1b1P4/8/8/8/2B1K1k1 w - - 0 1",
        "k7/8/P7/P7/8/8/8/2B1K3 w - - 0 1",         "4k3/8/8/8/8/8/3P4/2B1K3 b - - 0 1",
        "3k4/8/8/8/8/8/P7/1N2K3 w - - 0 1",         "6k1/8/8/5K2/8/8/2P5/2B5 w - - 0 1",
        "r1b1k1n1/p7/8/8/8/8/8/R1B1K1N1 w - - 0 1", "1B2k3/B1p5/1p6/8/8/8/8/4K3 b - - 0 1",
        "1k6/8/8/8/P7/P7/8/2B1K3 w - - 0 1",        "8/3k4/8/3P4/8/8/8/2B1K1n1 b - - 0 1",
        "8/3k4/8/3P4/8/8/8/1N2K1b1 w - - 0 1",      "6k1/8/8/8/7P/8/7P/4KB2 w - - 0 1",
        "8/8/8/4k3/8/8/8/2B1KN2 w - - 0 1",         "2b1k3/8/8/8/8/8/PP6/2B1K3 b - - 0 1",
    };
    for (const char* fen : endings) boards.push_back(test_board(fen));
    return boards;
}

// King Safety is set to 0: the attack sums may differ between a position
// and its mirror in rare cases.
TEST_F(EvalTest, ColourMirrorScoresTheSame) {
    option_set("King Safety", "0");
    test_options_apply();
    std::vector<Board> boards = symmetry_positions();
    EXPECT_GE(boards.size(), 300u);
    const int windows[][2] = {{-30000, 30000}, {-50, 50}, {200, 201}, {-201, -200}};
    for (const Board& board : boards) {
        Board mirror = test_mirror(board);
        for (const auto& w : windows)
            ASSERT_EQ(evaluate(test_eval_caches(), board, w[0], w[1]),
                      evaluate(test_eval_caches(), mirror, w[0], w[1]))
                << "window " << w[0] << " " << w[1];
    }
}

// The trace of an evaluation holds everything its value is made of: the
// terms mix to the traced phase mix, whose scaling gives the value, and the
// value is the one evaluate returns in every window.
TEST_F(EvalTest, TraceAddsUpToTheValue) {
    int complete = 0, early = 0;
    for (const Board& board : symmetry_positions()) {
        for (const auto& w : {std::pair{-30000, 30000}, std::pair{-40, 40}}) {
            EvalTrace trace;
            const int value = evaluate_traced(test_eval_caches(), board, w.first, w.second, trace);
            ASSERT_EQ(value, evaluate(test_eval_caches(), board, w.first, w.second));
            ASSERT_EQ(trace.value, value);
            if (trace.exit != EvalExit::Complete) {
                early += trace.exit != EvalExit::DrawScales;
                continue;
            }
            int op = 0, eg = 0;
            for (const EvalPair& term : trace.term) op += term.opening, eg += term.endgame;
            const int phase = trace.material.phase;
            ASSERT_EQ(trace.mixed, (op * (256 - phase) + eg * phase) / 256);
            int v = trace.mixed;
            if (v > 0) v = v * trace.scale[White] / DrawScaleFull;
            if (v < 0) v = -(-v * trace.scale[Black] / DrawScaleFull);
            ASSERT_EQ(board.side == White ? v : -v, value);
            complete++;
        }
    }
    EXPECT_GT(complete, 300);
    EXPECT_GT(early, 50); // the narrow window stops some early
    EvalTrace trace;
    Board draw = test_board("3qk3/8/8/8/8/8/8/3QK3 w - - 0 1");
    EXPECT_EQ(evaluate_traced(test_eval_caches(), draw, -30000, 30000, trace), 0);
    EXPECT_EQ(trace.exit, EvalExit::DrawScales);
}

#ifndef _WIN32 // drives kavo-tool through a POSIX shell pipeline
std::string tool_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    if (pipe != nullptr) pclose(pipe);
    return output;
}
#endif

// The tool prints the evaluation's own trace, a block per position.
TEST_F(EvalTest, ToolPrintsTheTrace) {
#ifdef _WIN32
    GTEST_SKIP() << "drives kavo-tool through a POSIX shell pipeline";
#else
    const std::string one = tool_output(KAVO_ENGINE_RUNNER " " KAVO_TOOL_PATH " eval startpos");
    EXPECT_NE(one.find("\ntempo          op     20  eg     10\n"), std::string::npos) << one;
    EXPECT_TRUE(one.ends_with("\nexit complete\neval 20\n")) << one;
    const std::string two =
        tool_output("printf 'startpos\\n3qk3/8/8/8/8/8/8/3QK3 w - - 0 1\\n' | " KAVO_ENGINE_RUNNER
                    " " KAVO_TOOL_PATH " eval");
    EXPECT_TRUE(two.starts_with(one)) << two;
    EXPECT_TRUE(two.ends_with("\nexit draw by the scales\neval 0\n")) << two;
#endif
}

} // namespace

// An option change reaches the evaluation: "Material" 0 takes the rook's
// worth out of the score, the cached material entries emptied with it.
TEST_F(EvalTest, MaterialOptionReachesEvaluation) {
    const char* rook_up = "4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1";
    const int full = eval(rook_up);
    EXPECT_GT(full, 400);
    option_set("Material", "0");
    test_options_apply();
    EXPECT_LT(eval(rook_up), full - 400);
    option_set("Material", "100");
    test_options_apply();
    EXPECT_EQ(eval(rook_up), full);
}

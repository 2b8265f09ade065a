// Single nodes of the tree search: draw tests, quiescence edges, the
// futility gain of quiet moves and the extension rules.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "position/make.h"
#include "search/extend.h"
#include "search/full.h"
#include "search/picker.h"
#include "search/qs.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"
#include "test_util.h"

namespace {

// Thread 0 ready to search single nodes: cleared records, tables and
// parameters.
void node_setup() {
    test_engine_setup();
    search_clear();
    trans_clear();
    history_clear(thread_context[0]);
    thread_context[0].root.moves.size = 0;
    search_params_read(thread_context[0]);
}

// The searches run on the thread's working board, as in a real search (the
// ordering statistics read it).
int qs_value(const Board& position, int alpha = -ValueMate, int beta = ValueMate, int height = 1) {
    Board& board = thread_context[0].board;
    board = position;
    node_setup();
    return search_qs(thread_context[0], alpha, beta, 0, height, 0, Check::Unknown);
}

int full_value(const Board& position, int depth, int height = 1) {
    Board& board = thread_context[0].board;
    board = position;
    node_setup();
    uint16_t pv[MaxHeight];
    return search_full(thread_context[0], -ValueMate, ValueMate, depth, height, pv, NodePV, 0,
                       Check::Unknown);
}

void play(Board& board, const char* moves) {
    std::string text = moves;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        Move m = move_from_text(text.substr(pos, end - pos).c_str(), board);
        ASSERT_NE(m, MoveNone);
        UndoInfo undo;
        move_make(board, m, undo);
        pos = end + 1;
    }
}

// White a queen up: anything but a draw scores far above 0.
const char* const QueenUp = "4k1n1/8/8/8/8/8/8/QN2K3 w - - 0 1";
const char* const FoolsMate = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 0 3";

} // namespace

TEST(SearchDraw, RepetitionFourPliesBackByPlay) {
    Board board = test_board(QueenUp);
    EXPECT_GT(qs_value(board), 500);
    play(board, "b1c3 g8f6 c3b1 f6g8");
    EXPECT_EQ(qs_value(board), 0);
    EXPECT_EQ(full_value(board, 3), 0);
}

// Keys planted k plies back: only even distances of 4 or more count, and
// only within the halfmove clock.
TEST(SearchDraw, RepetitionDistances) {
    const struct {
        int clock, back;
        bool draw;
    } cases[] = {{10, 4, true},  {10, 6, true},  {10, 10, true}, {10, 2, false},
                 {10, 3, false}, {10, 5, false}, {5, 6, false},  {4, 4, true}};
    for (const auto& c : cases) {
        Board board =
            test_board(("4k1n1/8/8/8/8/8/8/QN2K3 w - - " + std::to_string(c.clock) + " 1").c_str());
        board.history_count = 12; // more history than the clock covers
        for (int i = 0; i < 12; i++) board.key_history[i] = 0;
        board.key_history[board.history_count - c.back] = board.key;
        EXPECT_EQ(qs_value(board) == 0, c.draw) << c.clock << " " << c.back;
        EXPECT_EQ(full_value(board, 2) == 0, c.draw) << c.clock << " " << c.back;
    }
}

// A history trimmed shorter than the clock is read only as far as it goes.
TEST(SearchDraw, RepetitionWithinTrimmedHistory) {
    Board board = test_board("4k1n1/8/8/8/8/8/8/QN2K3 w - - 60 1");
    board.history_count = 6;
    board.key_history[2] = board.key;
    EXPECT_EQ(qs_value(board), 0);
    board.key_history[2] = 0;
    EXPECT_GT(qs_value(board), 500);
}

// The hundredth ply is a draw unless it mates; after it every position is.
TEST(SearchDraw, FiftyMoveRule) {
    const struct {
        const char* fen;
        int expected; // at height 1
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 100 3", value_mated_in(1)},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 101 3", 0},
        {"4k1n1/8/8/8/8/8/8/QN2K3 w - - 100 1", 0},
        {"4k1n1/8/8/8/8/8/8/QN2K3 w - - 120 1", 0},
    };
    for (const auto& c : cases) {
        Board board = test_board(c.fen);
        EXPECT_EQ(qs_value(board), c.expected) << c.fen;
        EXPECT_EQ(full_value(board, 2), c.expected) << c.fen;
    }
    EXPECT_GT(qs_value(test_board("4k1n1/8/8/8/8/8/8/QN2K3 w - - 99 1")), 500);
}

TEST(Quiescence, MatedInCheckWhateverTheWindow) {
    Board board = test_board(FoolsMate);
    EXPECT_EQ(qs_value(board, -ValueMate, ValueMate, 3), value_mated_in(3));
    EXPECT_EQ(qs_value(board, -100, 100, 3), value_mated_in(3));
    EXPECT_EQ(full_value(board, 3, 2), value_mated_in(2));
}

// A cornered lone king without a safe step is stalemate at once; with one
// it stands pat on a lost evaluation.
TEST(Quiescence, LoneKingInCorner) {
    EXPECT_EQ(qs_value(test_board("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")), 0);
    EXPECT_LT(qs_value(test_board("7k/8/6K1/8/8/8/8/1Q6 b - - 0 1")), -500);
}

TEST(Quiescence, QuietPositionStandsPat) {
    Board& board = thread_context[0].board;
    board = test_board("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
    node_setup();
    int e = evaluate(test_eval_caches(), board, -ValueMate, ValueMate);
    int64_t before = thread_context[0].info.nodes.load();
    EXPECT_EQ(search_qs(thread_context[0], -ValueMate, ValueMate, 0, 1, 0, Check::Unknown), e);
    EXPECT_EQ(thread_context[0].info.nodes.load(), before + 1);
}

// Hand-computed gains; each case is also played with colours exchanged.
TEST(Futility, Gain) {
    const struct {
        const char* fen;
        const char* move;
        int gain;
    } cases[] = {
        {"k7/8/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 120},             // pawn to the sixth
        {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", 240},             // pawn to the seventh
        {"k7/8/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", 0},               // pawn to the fifth
        {"8/8/8/5k2/8/8/8/4K1N1 w - - 0 1", "g1f3", 181 + 181 + 20}, // near and in the zone
        {"r3q3/8/8/3N4/8/8/7k/4K3 w - - 0 1", "d5c7", 175},          // fork of rook and queen
        {"r3r3/8/8/3N4/8/8/7k/4K3 w - - 0 1", "d5c7", 175},          // fork of two rooks
        {"r3b3/8/8/3N4/8/8/7k/4K3 w - - 0 1", "d5c7", 0},            // a bishop is no target
        {"k7/8/8/8/8/8/8/4K2R w - - 0 1", "h1h7", 225},              // rook reaches the zone
        {"k7/8/8/8/8/8/8/4K2R w - - 0 1", "h1h6", 0},
        {"8/8/8/8/8/2k5/8/K7 w - - 0 1", "a1b1", 2600 + 625}, // a king near the king
    };
    for (const auto& c : cases) {
        Board board = test_board(c.fen);
        Move m = move_from_text(c.move, board);
        ASSERT_NE(m, MoveNone) << c.move;
        EXPECT_EQ(futility_gain(m, board), c.gain) << c.fen << " " << c.move;
        Board mirrored = test_mirror(board);
        Move mm = move_from_text(mirror_text(c.move).c_str(), mirrored);
        EXPECT_EQ(futility_gain(mm, mirrored), c.gain) << "mirrored " << c.fen;
    }
}

TEST(Extensions, Rules) {
    const struct {
        const char* fen;
        const char* move;
        int depth;
        bool pv;
        int capture_flag;
        int expected;
        int child_flag;
    } cases[] = {
        // a quiet check: always at depth 1, at depth 2 off the PV only when it
        // does not lose more than 100
        {"4k3/8/1n6/8/8/8/8/3QK3 w - - 0 1", "d1a4", 1, false, 0, 1, 0},
        {"4k3/8/1n6/8/8/8/8/3QK3 w - - 0 1", "d1a4", 2, false, 0, 1, 0},
        {"4k3/8/1n6/8/8/8/8/3QK3 w - - 0 1", "d1a4", 2, true, 0, 2, 0},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1a4", 3, false, 0, 3, 0},
        // a pawn passed on its new square, on the PV only
        {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 3, true, 0, 3, 0},
        {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 3, false, 0, 2, 0},
        {"4k3/4p3/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 3, true, 0, 2, 0},
        {"4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 3, true, 0, 2, 0},
        {"4k3/8/8/8/8/8/8/4KR2 w - - 0 1", "f1f8", 3, true, 0, 3, 0}, // check
        // simplifying capture: counts summing to 3, or 3 against 2
        {"4k3/8/8/8/8/8/1n6/K7 w - - 0 1", "a1b2", 3, true, 1, 3, 0},
        {"4k3/8/8/8/n7/8/8/R2BK3 w - - 0 1", "a1a4", 3, true, 1, 3, 0},
        {"4k3/8/8/8/n7/8/8/R3K3 w - - 0 1", "a1a4", 3, true, 1, 2, 0},
        {"4k3/8/8/8/n7/8/8/R3K3 w - - 0 1", "a1a4", 3, false, 0, 2, 0},
        // PV capture: not after another one, not when it loses more than 100
        {"4k3/8/8/8/n7/8/8/R3K3 w - - 0 1", "a1a4", 3, true, 0, 3, 1},
        {"4k3/8/1p6/p7/8/8/8/R3K3 w - - 0 1", "a1a5", 3, true, 0, 2, 0},
        // en passant: neither a simplifying nor a PV capture
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 3, true, 0, 2, 0},
    };
    for (const auto& c : cases) {
        for (bool mirror : {false, true}) {
            Board board = test_board(c.fen);
            std::string text = c.move;
            if (mirror) {
                board = test_mirror(board);
                text = mirror_text(c.move);
            }
            Move m = move_from_text(text.c_str(), board);
            ASSERT_NE(m, MoveNone) << c.fen << " " << text;
            int child = -1;
            Check check;
            EXPECT_EQ(
                search_new_depth(c.depth, m, board, false, c.pv, c.capture_flag, child, check),
                c.expected)
                << c.fen << " " << text;
            EXPECT_EQ(child, c.child_flag) << c.fen << " " << text;
        }
    }
}

// The single-reply rule holds at every node type.
TEST(Extensions, SingleReply) {
    Board board = test_board("k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    Move m = move_from_text("a1b2", board);
    int child;
    Check check;
    EXPECT_EQ(search_new_depth(4, m, board, true, false, 1, child, check), 4);
    EXPECT_EQ(search_new_depth(4, m, board, false, false, 1, child, check), 3);
}

// The child is told it is not in check only after a move that truly gives
// none: every legal move of positions with direct, discovered, castling,
// en passant and promotion checks, on and off the PV.
TEST(Extensions, NoCheckOnlyAfterAMoveThatGivesNone) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "5k2/8/8/8/8/8/8/4K2R w K - 0 1",    // castling checks along the f-file
        "8/8/8/k1pP3R/8/8/8/4K3 w - c6 0 1", // en passant uncovers the rook
        "3r4/2P1k3/8/8/8/8/8/4K3 w - - 0 1", // promotions checking by capture and as a knight
        "4k3/8/8/8/4N3/8/4R3/4K3 w - - 0 1", // the knight uncovers the rook
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    };
    for (const char* fen : fens) {
        for (bool mirror : {false, true}) {
            Board board = test_board(fen);
            if (mirror) board = test_mirror(board);
            MoveList list;
            generate_legal(list, board);
            for (int i = 0; i < list.size; i++) {
                Move m = list.move[i];
                for (bool pv : {false, true}) {
                    int child;
                    Check check;
                    search_new_depth(3, m, board, false, pv, 0, child, check);
                    if (check != Check::None) continue;
                    Board after = board;
                    UndoInfo undo;
                    move_make(after, m, undo);
                    EXPECT_FALSE(side_in_check(after)) << fen << " " << m << " mirror " << mirror;
                }
            }
        }
    }
}

// The FEN reader and the rebuild of the derived fields.
#include <gtest/gtest.h>

#include <string>

#include "position/board.h"
#include "test_util.h"

namespace {

struct FenResult {
    bool ok;
    std::string errors;
    std::string output;
};

FenResult read_fen(Board& board, const char* fen) {
    test_engine_setup();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    bool ok = board_from_fen(board, fen);
    std::string output = testing::internal::GetCapturedStdout();
    return {ok, testing::internal::GetCapturedStderr(), output};
}

std::string bad_fen(int pos) {
    return "board_from_fen(): bad FEN (pos=" + std::to_string(pos) + ")\n";
}
const std::string illegal = "board_init_list(): illegal position\n";

} // namespace

TEST(Fen, StartPosition) {
    Board board;
    FenResult r = read_fen(board, StartFen);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(board.side, White);
    EXPECT_EQ(board.castle_flags, CastleAll);
    EXPECT_EQ(board.en_passant_square, SquareNone);
    EXPECT_EQ(board.halfmove_clock, 0);
    EXPECT_EQ(board.history_count, 0);
    EXPECT_EQ(board.piece_count[White], 8);
    EXPECT_EQ(board.pawn_count[Black], 8);
    EXPECT_EQ(board.total_count, 32);
    const int white_list[] = {E1, D1, A1, H1, C1, F1, B1, G1, SquareNone};
    for (int i = 0; i < 9; i++) EXPECT_EQ(board.piece_list[White][i], white_list[i]) << i;
    EXPECT_EQ(board.list_pos[D1], 1);
    EXPECT_EQ(board.list_pos[square_make(4, 3)], -1);
    EXPECT_TRUE(board_is_ok(board));
}

TEST(Fen, FieldsAsGiven) {
    Board board;
    // The h8 rook has moved: its right is dropped without a report.
    FenResult r = read_fen(board, "rnbqkbn1/ppppppp1/7r/7p/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(board.castle_flags, CastleAll & ~CastleBlackKingside);

    // e6 with no white pawn beside e5: kept as no en-passant square, silently.
    r = read_fen(board, "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 2");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(board.en_passant_square, SquareNone);
    r = read_fen(board, "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 3");
    EXPECT_EQ(board.en_passant_square, square_make(4, 5));

    r = read_fen(board, "4k3/8/8/8/8/8/8/4K3 w - - 37 80");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(board.halfmove_clock, 37);
    EXPECT_EQ(board.history_count, 37);
    for (int i = 0; i < 37; i++) EXPECT_EQ(board.key_history[i], 0u);

    // No clock fields: the clock is 0.
    r = read_fen(board, "4k3/8/8/8/8/8/8/4K3 b - -");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(board.side, Black);
    EXPECT_EQ(board.halfmove_clock, 0);

    // A clock beyond what the history holds is capped.
    r = read_fen(board, "4k3/8/8/8/8/8/8/4K3 w - - 99999999999 1");
    EXPECT_EQ(board.halfmove_clock, HalfmoveClockCap);
    EXPECT_EQ(board.history_count, HalfmoveClockCap);
}

TEST(Fen, BadFenPositions) {
    struct Case {
        const char* fen;
        std::string errors;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", bad_fen(20)},
        {"4k3/8/8/8/8/8/8/4K3 B - - 0 1", bad_fen(20)},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", bad_fen(25)},
        {"4k3/8/8/8/8/8/8/4K3 w - i6 0 1", bad_fen(24)},
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", bad_fen(18)},  // nine squares on rank 1
        {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", bad_fen(19)}, // not a piece letter
        // The space after the placement is missing: each field then reads one character off.
        {"4k3/8/8/8/8/8/8/4K3w - - 0 1", bad_fen(19) + bad_fen(20) + bad_fen(21)},
        {"4k3/8/8/8/8/8/8/4K3 w KQ", bad_fen(24)}, // ends after castling
        {"4k3/8/8", bad_fen(7) + illegal},         // ends in the placement
        {"", bad_fen(0) + illegal + illegal},
    };
    for (const Case& c : cases) {
        Board board;
        FenResult r = read_fen(board, c.fen);
        EXPECT_FALSE(r.ok) << c.fen;
        EXPECT_EQ(r.errors, c.errors) << c.fen;
    }
}

TEST(Fen, IllegalPositions) {
    const char* cases[] = {
        "4k2P/8/8/8/8/8/8/4K3 w - - 0 1",        // pawn on rank 8
        "4k3/8/8/8/8/8/PPPPPPPP/P3K3 w - - 0 1", // ninth pawn (also on rank 1)
        "8/8/8/8/8/8/8/4K3 w - - 0 1",           // no black king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",        // two white kings
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",       // the side to move gives check
    };
    for (const char* fen : cases) {
        Board board;
        FenResult r = read_fen(board, fen);
        EXPECT_FALSE(r.ok) << fen;
        EXPECT_NE(r.errors.find(illegal), std::string::npos) << fen;
    }
    Board board;
    FenResult r = read_fen(board, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(r.ok);
    // Ten white bishops: also "illegal position!" on standard output, once per colour pass.
    r = read_fen(board, "BBBBk3/BBBBBB2/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(r.output, "illegal position!\nillegal position!\n");
}

TEST(Fen, OverfullBoardStaysInBounds) {
    // 63 white pieces: reported, and nothing is written past the lists.
    Board board;
    FenResult r = read_fen(
        board, "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQk w - - 0 1");
    EXPECT_FALSE(r.ok);
    EXPECT_LE(board.piece_count[White], 16);
    r = read_fen(board, "k7/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP/K7 b - - 0 1");
    EXPECT_FALSE(r.ok);
    EXPECT_LE(board.pawn_count[White], 8);
}

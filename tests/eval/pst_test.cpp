// Piece-square tables, option weights and the corner override.
#include <gtest/gtest.h>

#include "core/option.h"
#include "eval/pst.h"
#include "position/make.h"
#include "test_util.h"

namespace {

constexpr int P = WhitePawn12, N = WhiteKnight12, B = WhiteBishop12, R = WhiteRook12,
              Q = WhiteQueen12, K = WhiteKing12; // White rows; Black's is +1

int sq64(const char* name) {
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

// Leaves the options at their defaults and the table plainly built.
class PstTest : public ::testing::Test {
  protected:
    void SetUp() override { test_engine_setup(); }
    void TearDown() override {
        option_set("Piece Square Tables", "100");
        option_set("Pawn Structure", "100");
        test_options_apply();
    }
};

// Where the tables send the men, seen through the board's sums: each pair
// of positions differs in one white man, the first on the better square in
// that phase. The colour mirror must agree with the sign turned.
TEST_F(PstTest, TablesFavourTheUsualSquares) {
    test_options_apply(); // the plain table at the default weights
    enum Phase { Opening, Endgame };
    struct Case {
        const char* better;
        const char* worse;
        Phase phase;
    };
    const Case cases[] = {
        // The king castles and stays behind its pawns, then centralises.
        {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", Opening},
        {"4k3/8/8/8/8/8/8/1K6 w - - 0 1", "4k3/8/8/8/8/8/8/3K4 w - - 0 1", Opening},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/4K3/8 w - - 0 1", Opening},
        {"4k3/8/8/8/4K3/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/6K1 w - - 0 1", Endgame},
        // Centre pawns advance; a rim pawn is worth less than a centre pawn.
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", Opening},
        {"4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", Opening},
        {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", Opening},
        // Knights and queens centralise; the far corners cost a knight most.
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "4k3/8/8/8/N7/8/8/4K3 w - - 0 1", Opening},
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "4k3/8/8/8/N7/8/8/4K3 w - - 0 1", Endgame},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "N3k3/8/8/8/8/8/8/4K3 w - - 0 1", Opening},
        {"4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", Endgame},
        // Bishops leave the back rank for the long diagonals.
        {"4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/1B2K3 w - - 0 1", Opening},
        {"4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", "4k3/8/8/8/8/8/2B5/4K3 w - - 0 1", Opening},
        // Rooks prefer the centre files.
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", Opening},
    };
    auto sum = [](const Board& board, Phase phase) {
        return phase == Opening ? board.opening_psq : board.endgame_psq;
    };
    for (const Case& c : cases) {
        const Board better = test_board(c.better), worse = test_board(c.worse);
        EXPECT_GT(sum(better, c.phase), sum(worse, c.phase)) << c.better << " / " << c.worse;
        EXPECT_LT(sum(test_mirror(better), c.phase), sum(test_mirror(worse), c.phase))
            << c.better << " / " << c.worse << " mirrored";
    }
}

TEST_F(PstTest, BlackRowsMirrorWhiteNegated) {
    pst_build(KbnkCorners::None);
    for (int p = 0; p < 12; p += 2)
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(piece_square_table[p + 1][s].opening, -piece_square_table[p][s ^ 56].opening);
            EXPECT_EQ(piece_square_table[p + 1][s].endgame, -piece_square_table[p][s ^ 56].endgame);
        }
}

TEST_F(PstTest, WeightsScaleRowsWithTruncation) {
    test_option_set("Piece Square Tables", "20"); // weight 51
    pst_build(KbnkCorners::None);
    EXPECT_EQ(weight_piece_square, 51);
    EXPECT_EQ(piece_square_table[N][sq64("c2")].opening, -2); // -15 * 51 / 256, not -3
    EXPECT_EQ(piece_square_table[N][sq64("c2")].endgame, -1);
    EXPECT_EQ(piece_square_table[N + 1][sq64("c7")].opening, 2);
    EXPECT_EQ(piece_square_table[P][sq64("d4")].opening, 25); // pawn rows keep their weight

    test_option_set("Piece Square Tables", "0");
    pst_build(KbnkCorners::None);
    for (int p = 2; p < 12; p++)
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(piece_square_table[p][s].opening, 0);
            EXPECT_EQ(piece_square_table[p][s].endgame, 0);
        }
    EXPECT_EQ(piece_square_table[P][sq64("e4")].opening, 25);

    test_option_set("Piece Square Tables", "100");
    test_option_set("Pawn Structure", "0");
    pst_build(KbnkCorners::None);
    for (int p = 0; p < 2; p++)
        for (int s = 0; s < 64; s++) EXPECT_EQ(piece_square_table[p][s].opening, 0);
    EXPECT_EQ(piece_square_table[N][sq64("a8")].opening, -135);

    test_option_set("Pawn Structure", "200"); // 512
    pst_build(KbnkCorners::None);
    EXPECT_EQ(piece_square_table[P][sq64("d4")].opening, 50);
}

TEST_F(PstTest, CornerOverrideReplacesDefenderEndgameRow) {
    pst_build(KbnkCorners::None);
    PieceSquareEntry plain_black_king[64], plain_white_king[64];
    for (int s = 0; s < 64; s++) plain_black_king[s] = piece_square_table[K + 1][s];
    for (int s = 0; s < 64; s++) plain_white_king[s] = piece_square_table[K][s];

    pst_build(KbnkCorners::Dark, White); // dark bishop, White mates
    struct Case {
        const char* square;
        int endgame;
    };
    for (const Case& c : {Case{"a1", 156}, Case{"h8", 156}, Case{"d5", 0}, Case{"e4", 0},
                          Case{"a8", 0}, Case{"b1", 108}, Case{"h1", 0}})
        EXPECT_EQ(piece_square_table[K + 1][sq64(c.square)].endgame, c.endgame) << c.square;
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(piece_square_table[K + 1][s].opening, plain_black_king[s].opening);
        EXPECT_EQ(piece_square_table[K][s].endgame, plain_white_king[s].endgame);
    }

    pst_build(KbnkCorners::Light, Black); // light bishop, Black mates
    for (const Case& c :
         {Case{"h1", -156}, Case{"a8", -156}, Case{"a1", 0}, Case{"d4", 0}, Case{"g1", -108}})
        EXPECT_EQ(piece_square_table[K][sq64(c.square)].endgame, c.endgame) << c.square;
    for (int s = 0; s < 64; s++)
        EXPECT_EQ(piece_square_table[K + 1][s].endgame, plain_black_king[s].endgame);

    test_option_set("Piece Square Tables", "50"); // the override is never weighted
    pst_build(KbnkCorners::Dark, White);
    EXPECT_EQ(piece_square_table[K + 1][sq64("a1")].endgame, 156);
}

// Which king row the test at "go" overrides, and whether the board's sums
// follow the new table.
TEST_F(PstTest, KbnkSetupAtGo) {
    pst_build(KbnkCorners::None);
    const int plain_a1 = piece_square_table[K + 1][sq64("a1")].endgame;
    const int plain_white_a8 = piece_square_table[K][sq64("a8")].endgame;
    struct Case {
        const char* fen;
        int black_king_a1; // Black king row, a1, endgame
        int white_king_a8; // White king row, a8, endgame
    };
    const Case cases[] = {
        {"8/8/8/3k4/8/8/8/2B1KN2 w - - 0 1", 156, plain_white_a8},       // dark bishop c1
        {"8/8/8/3k4/8/8/8/3BKN2 w - - 0 1", 0, plain_white_a8},          // light bishop d1
        {"2b1kn2/8/8/8/3K4/8/8/8 b - - 0 1", plain_a1, -156},            // Black's light bishop c8
        {"4k3/8/8/8/8/8/8/2B1K1n1 w - - 0 1", plain_a1, plain_white_a8}, // White's B v N: no change
        {"4kb2/8/8/8/8/8/8/4K1N1 w - - 0 1", plain_a1, 0},               // Black's dark B v N
        {"4k3/8/8/8/8/8/P7/2B1KN2 w - - 0 1", plain_a1, plain_white_a8}, // a pawn: no change
        {"4k3/8/8/8/8/8/8/2BBKN2 w - - 0 1", plain_a1, plain_white_a8},  // two bishops
    };
    for (const Case& c : cases) {
        pst_build(KbnkCorners::None);
        Board board = test_board(c.fen);
        pst_kbnk_setup(board);
        EXPECT_EQ(piece_square_table[K + 1][sq64("a1")].endgame, c.black_king_a1) << c.fen;
        EXPECT_EQ(piece_square_table[K][sq64("a8")].endgame, c.white_king_a8) << c.fen;
        EXPECT_EQ(board.opening_psq, opening_psq_compute(board)) << c.fen;
        EXPECT_EQ(board.endgame_psq, endgame_psq_compute(board)) << c.fen;
    }
    // The lone king on a1 against a dark bishop: the board's sum gains 156.
    pst_build(KbnkCorners::None);
    Board board = test_board("8/8/8/8/8/8/8/k1B1KN2 w - - 0 1");
    int before = board.endgame_psq - piece_square_table[K + 1][sq64("a1")].endgame;
    pst_kbnk_setup(board);
    EXPECT_EQ(board.endgame_psq, before + 156);
}

TEST_F(PstTest, WeightsFromOptions) {
    struct Case {
        const char* value;
        int weight;
    };
    for (const Case& c :
         {Case{"100", 256}, Case{"20", 51}, Case{"0", 0}, Case{"200", 512}, Case{"1", 3}}) {
        option_set("Material", c.value);
        option_set("Piece Activity", c.value);
        option_set("King Safety", c.value);
        option_set("Passed Pawns", c.value);
        option_set("Pawn Structure", c.value);
        test_options_apply();
        EXPECT_EQ(weight_material, c.weight) << c.value;
        EXPECT_EQ(weight_piece_activity, c.weight) << c.value;
        EXPECT_EQ(weight_king_safety, c.weight) << c.value;
        EXPECT_EQ(weight_passed_pawns, c.weight) << c.value;
        EXPECT_EQ(weight_pawn_structure, c.weight) << c.value;
    }
    for (const char* name :
         {"Material", "Piece Activity", "King Safety", "Passed Pawns", "Pawn Structure"})
        option_set(name, "100");
    option_set("Kavo Exchange Bonus", "35");
    test_options_apply();
    EXPECT_EQ(exchange_bonus, 35);
    option_set("Kavo Exchange Bonus", "20");
    test_options_apply();
    EXPECT_EQ(weight_material, 256);
}

} // namespace

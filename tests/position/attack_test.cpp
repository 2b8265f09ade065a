// Attack tables and attack tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "position/attack.h"
#include "test_util.h"

TEST(Attack, SquareAttackedBy) {
    Board board = test_board(StartFen);
    EXPECT_TRUE(square_attacked_by(board, square_of("f3"), White));
    EXPECT_FALSE(square_attacked_by(board, square_of("e4"), White));
    EXPECT_FALSE(side_in_check(board));
    EXPECT_TRUE(position_is_legal(board));

    Board open_file = test_board("k7/8/8/8/8/8/8/R3K3 b - - 0 1");
    EXPECT_TRUE(side_in_check(open_file));
    for (const char* fen : {"k7/8/8/8/n7/8/8/R3K3 w - - 0 1", "k7/8/8/8/N7/8/8/R3K3 w - - 0 1"}) {
        Board blocked = test_board(fen);
        EXPECT_FALSE(square_attacked_by(blocked, square_of("a8"), White)) << fen;
    }
}

TEST(Attack, Pins) {
    Board bishop = test_board("4k3/3n4/8/1B6/8/8/8/4K3 b - - 0 1");
    EXPECT_TRUE(square_is_pinned(bishop, square_of("d7"), Black));
    Board rook = test_board("4k3/3n4/8/1R6/8/8/8/4K3 b - - 0 1");
    EXPECT_FALSE(square_is_pinned(rook, square_of("d7"), Black));
    // Alone between its king and the edge: the walk meets Edge, which has no colour.
    Board edge = test_board("3nk3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_FALSE(square_is_pinned(edge, square_of("d8"), Black));
    EXPECT_TRUE(ray_is_clear(bishop, square_of("b5"), square_of("d7")));
    EXPECT_FALSE(ray_is_clear(bishop, square_of("b5"), square_of("e8")));
    EXPECT_TRUE(piece_attacks_square(bishop, WhiteBishop, square_of("b5"), square_of("d7")));
    EXPECT_FALSE(piece_attacks_square(bishop, WhiteRook, square_of("b5"), square_of("d7")));
}

TEST(Attack, Checkers) {
    // After f2f3 e7e5 g2g4 d8h4.
    Board board = test_board("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    Checkers checkers;
    checkers_find(board, checkers);
    EXPECT_EQ(checkers.count, 1);
    EXPECT_EQ(checkers.square[0], square_of("h4"));
    EXPECT_EQ(checkers.step[0], 17);
    EXPECT_EQ(checkers.square[1], 0);
    EXPECT_EQ(checkers.step[1], 0);

    // Knight d3 and bishop b4 check together; a pawn checker comes before pieces.
    Board twice = test_board("4k3/8/8/8/1b6/3n4/8/4K3 w - - 0 1");
    checkers_find(twice, checkers);
    ASSERT_EQ(checkers.count, 2);
    EXPECT_EQ(checkers.square[0], square_of("b4"));
    EXPECT_EQ(checkers.step[0], 15); // from e1 toward b4
    EXPECT_EQ(checkers.square[1], square_of("d3"));
    EXPECT_EQ(checkers.step[1], 0);
    Board pawn = test_board("4k3/8/8/8/8/8/3p4/4K2r w - - 0 1");
    checkers_find(pawn, checkers);
    ASSERT_EQ(checkers.count, 2);
    EXPECT_EQ(checkers.square[0], square_of("d2"));
    EXPECT_EQ(checkers.square[1], square_of("h1"));
    EXPECT_EQ(checkers.step[1], 1);
}

// The distance of two board squares is the king's step count between them;
// a difference that no two board squares have is -1.
TEST(Attack, DistanceIsTheKingsStepCount) {
    test_engine_setup();
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++) {
            const int from = square_make(a % 8, a / 8), to = square_make(b % 8, b / 8);
            const int files = std::abs(a % 8 - b % 8), ranks = std::abs(a / 8 - b / 8);
            ASSERT_EQ(square_distance[to - from], std::max(files, ranks)) << a << " " << b;
        }
    EXPECT_EQ(square_distance[8], -1);
}

// The rank-bit sets hold one bit per relative row 4 (the first rank) to 11
// (the eighth): the lowest, highest and count of a set, its mirror, and the
// rows below, above and just ahead of a row.
TEST(Attack, RankBitSets) {
    test_engine_setup();
    for (int bits = 0; bits < 256; bits++) {
        int low = 11, high = 4, count = 0, mirror = 0;
        for (int row = 4; row <= 11; row++) {
            if ((bits & rank_bit[row]) == 0) continue;
            low = std::min(low, row);
            high = std::max(high, row);
            count++;
            mirror |= rank_bit[15 - row];
        }
        ASSERT_EQ(ranks_lowest[bits], low) << bits;
        ASSERT_EQ(ranks_highest[bits], high) << bits;
        ASSERT_EQ(ranks_count[bits], count) << bits;
        ASSERT_EQ(ranks_reversed[bits], mirror) << bits;
    }
    for (int row = 4; row <= 11; row++) {
        for (int other = 4; other <= 11; other++) {
            const bool in_below = (ranks_below[row] & rank_bit[other]) != 0;
            const bool in_above = (ranks_above[row] & rank_bit[other]) != 0;
            ASSERT_EQ(in_below, other < row) << row << " " << other;
            ASSERT_EQ(in_above, other > row) << row << " " << other;
            ASSERT_EQ((ranks_up_to[row] & rank_bit[other]) != 0, other <= row);
            ASSERT_EQ((ranks_next1[row] & rank_bit[other]) != 0, other == row + 1);
            ASSERT_EQ((ranks_next2[row] & rank_bit[other]) != 0,
                      other == row + 1 || other == row + 2);
        }
    }
}

TEST(Attack, KingZone) {
    // The knight's jump f3-g5 lands next to a king on h6.
    Board board = test_board("8/8/7k/8/8/5N2/8/K7 w - - 0 1");
    EXPECT_TRUE(piece_attacks_king_zone(board, WhiteKnight, square_of("f3"), square_of("h6")));
    EXPECT_FALSE(piece_attacks_king_zone(board, WhiteKnight, square_of("f3"), square_of("a8")));
    // Up the a-file, a3 is the first square next to a king on b4; a2 must be free.
    Board open = test_board("8/8/8/8/1k6/8/8/R6K w - - 0 1");
    EXPECT_TRUE(piece_attacks_king_zone(open, WhiteRook, square_of("a1"), square_of("b4")));
    Board blocked = test_board("8/8/8/8/1k6/8/P7/R6K w - - 0 1");
    EXPECT_FALSE(piece_attacks_king_zone(blocked, WhiteRook, square_of("a1"), square_of("b4")));
}

// Attack tables and attack tests.
#include <gtest/gtest.h>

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

TEST(Attack, DistanceAndRankTables) {
    test_engine_setup();
    EXPECT_EQ(square_distance[0], 0);
    EXPECT_EQ(square_distance[square_of("h8") - square_of("a1")], 7);
    EXPECT_EQ(square_distance[square_of("a8") - square_of("a1")], 7);
    EXPECT_EQ(square_distance[8], -1);
    EXPECT_EQ(ranks_lowest[0], 11);
    EXPECT_EQ(ranks_highest[0], 4);
    EXPECT_EQ(ranks_lowest[0x14], 6);
    EXPECT_EQ(ranks_highest[0x14], 8);
    EXPECT_EQ(ranks_reversed[1], 128);
    EXPECT_EQ(ranks_count[255], 8);
    EXPECT_EQ(ranks_next1[11], 0);
    EXPECT_EQ(ranks_next2[10], rank_bit[11]);
    EXPECT_EQ(ranks_above[4], 0xFE);
    EXPECT_EQ(ranks_from[5], 0xFE);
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

// The occupancy bits and the ray reads against them, checked against walks
// of the squares at every node of small trees.
#include <gtest/gtest.h>

#include "position/attack.h"
#include "position/rays.h"
#include "test_util.h"
#include "tree_walk.h"

namespace {

int walked_end(const Board& board, int sq, int step) {
    int to = sq + step;
    while (board.squares[to] == Empty) to += step;
    return to;
}

bool walked_between_empty(const Board& board, int from, int to, int step) {
    for (int sq = from + step; sq != to; sq += step)
        if (board.squares[sq] != Empty) return false;
    return true;
}

// Every square of the board, empty or not, along all eight lines: the end
// of each ray, and the emptiness between the square and each square on it.
void expect_rays_agree(const Board& board) {
    ASSERT_TRUE(board_is_ok(board));
    for (int i = 0; i < 64; i++) {
        const int sq = mailbox_from64[i];
        for (const int step : RaySteps) {
            ASSERT_EQ(ray_end(board, sq, step), walked_end(board, sq, step)) << sq << " " << step;
            for (int to = sq + step; board.squares[to] != Edge; to += step)
                ASSERT_EQ(ray_is_clear(board, sq, to), walked_between_empty(board, sq, to, step))
                    << sq << " " << to;
        }
    }
}

} // namespace

TEST(Rays, AgreeWithWalksThroughoutTrees) {
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [](const Board& b) { expect_rays_agree(b); });
    }
}

TEST(Rays, EdgesJumpsAndTheRayEndTemplate) {
    Board board = test_board("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    // From a corner the lines that leave the board at once end on their first step.
    EXPECT_EQ(ray_end(board, A1, -1), A1 - 1);
    EXPECT_EQ(ray_end(board, A1, -17), A1 - 17);
    EXPECT_EQ(ray_end<1>(board, A1), E1);
    EXPECT_EQ(ray_end<16>(board, A1), A1 + 16 * 8); // off the board past a8
    EXPECT_EQ(ray_end<-16>(board, E8), E1);
    // A knight's jump has no square between.
    EXPECT_TRUE(ray_is_clear(board, B1, square_of("c3")));
}

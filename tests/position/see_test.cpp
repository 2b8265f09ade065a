#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "position/move.h"
#include "position/see.h"
#include "test_util.h"
#include "tree_walk.h"

namespace {

struct SeeCase {
    const char* fen;
    const char* move;
    int expected;
};

int see_text(const Board& board, const std::string& text) {
    Move m = move_from_text(text.c_str(), board);
    EXPECT_NE(m, MoveNone) << text;
    return see_move(m, board);
}

} // namespace

// Every case is also played with colours exchanged on the mirrored board.
TEST(See, ExchangeValues) {
    const SeeCase cases[] = {
        // nothing attacks the destination
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", 0},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 900},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 225},
        // knight takes a pawn defended by a pawn
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -225},
        // the rook behind the capturing rook joins in; alone it loses the exchange
        {"4k3/8/2p5/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -300},
        {"4k3/8/2p5/3p4/8/8/3R4/4K3 w - - 0 1", "d2d5", -400},
        // the king recaptures only when nothing else defends the square
        {"8/8/8/3pk3/8/8/8/3QK3 w - - 0 1", "d1d5", -900},
        {"8/8/8/3pk3/8/2N5/8/3QK3 w - - 0 1", "d1d5", 100},
        // a capturing promotion answered by a rook
        {"n6r/1P6/8/8/8/8/8/k3K3 w - - 0 1", "b7a8q", 225},
        // a pawn that retakes on the last rank promotes and is worth a queen
        {"1n6/P7/8/4b3/8/8/8/1R2K2k w - - 0 1", "b1b8", 325},
        {"1n5r/P7/8/4b3/8/8/8/1R2K2k w - - 0 1", "b1b8", 50},
        // en passant; a rook behind the taken pawn joins for its own colour
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
        {"4n2k/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6", 100},
        {"4k3/8/8/3pP3/8/8/7K/3r4 w - d6 0 1", "e5d6", 0},
        // the bishop behind the capturing queen takes part
        {"4k3/8/6n1/4r3/8/2Q5/1B6/7K w - - 0 1", "c3e5", -175},
        {"4k3/8/6n1/4r3/8/2Q5/8/7K w - - 0 1", "c3e5", -500},
        // a slider of the other colour behind the mover joins for its side
        {"3R4/7k/8/8/3p4/8/8/4K3 b - - 0 1", "d4d3", -100},
        {"4k3/8/8/3p4/8/5B2/8/K6b w - - 0 1", "f3d5", -225},
    };
    for (const SeeCase& c : cases) {
        Board board = test_board(c.fen);
        EXPECT_EQ(see_text(board, c.move), c.expected) << c.fen << " " << c.move;
        Board mirrored = test_mirror(board);
        EXPECT_EQ(see_text(mirrored, mirror_text(c.move)), c.expected) << "mirrored " << c.fen;
    }
}

// The least valuable attacker is on top; men of one kind leave last in, first out.
TEST(See, AttackerStacksByKind) {
    Board board = test_board("6k1/8/1N6/1Q1p3R/2P1P3/2N5/8/3RK3 w - - 0 1");
    SeeLists lists{};
    see_attackers(lists, board, square_make(3, 4), White); // d5
    ASSERT_EQ(lists.count[White], 7);
    const int want[7] = {WhiteQueen,  WhiteRook, WhiteRook, WhiteKnight,
                         WhiteKnight, WhitePawn, WhitePawn};
    for (int i = 0; i < 7; i++) EXPECT_EQ(board.squares[lists.square[White][i]], want[i]) << i;
    EXPECT_EQ(lists.square[White][6], square_make(2, 3)); // c4, added after e4
    EXPECT_EQ(lists.count[Black], 0);
}

// The threshold test agrees with the exchange value for every generated
// move of the walked trees, at the thresholds the search asks and beside
// them.
TEST(See, AtLeastAgreesWithTheExchange) {
    const char* extra[] = {
        "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1",  // defended by a pawn
        "4k3/8/8/3pP3/8/8/7K/3r4 w - d6 0 1",   // en passant into a rook
        "1n5r/P7/8/4b3/8/8/8/1R2K2k w - - 0 1", // the last rank
        "8/8/8/3pk3/8/2N5/8/3QK3 w - - 0 1",    // the king recaptures
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    };
    std::vector<const char*> fens(std::begin(walk_positions), std::end(walk_positions));
    fens.insert(fens.end(), std::begin(extra), std::end(extra));
    int moves = 0;
    for (const char* fen : fens) {
        Board board = test_board(fen);
        walk_tree(board, 1, [&](Board& b) {
            MoveList list;
            generate_all(list, b);
            for (int i = 0; i < list.size; i++) {
                const Move m = list.move[i];
                const int value = see_move(m, b);
                for (int threshold : {-101, -100, -99, -1, 0, 1, 100})
                    ASSERT_EQ(see_at_least(m, b, threshold), value >= threshold)
                        << fen << " " << move_text(m) << " " << threshold;
                moves++;
            }
        });
    }
    EXPECT_GT(moves, 5000);
}

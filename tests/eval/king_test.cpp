// King safety: the king zone, shelter and storm, and the attack sum.
#include <gtest/gtest.h>

#include "eval/eval_caches.h"
#include "eval/terms.h"
#include "position/attack.h"
#include "terms_util.h"

// A piece reaches the king's neighbourhood only through the first two
// squares next to the king that the scan of its lines meets, and only when
// its way there is clear. So beside a rook or queen right under or over a
// king on the a-file, which meets b1 or b4 first, one on the h-file counts
// nothing: its first squares lie off the board or behind the king. And a
// bishop touching the king diagonally meets only the square behind it.
TEST(KingZone, OnlyTheFirstTwoZoneSquaresCount) {
    struct ZoneCase {
        const char* fen;
        const char* piece;
        bool reaches;
    };
    const ZoneCase cases[] = {
        {"8/8/8/8/8/8/k7/R6K b - - 0 1", "a1", true},   // onto b1
        {"8/8/8/8/8/8/7k/K6R b - - 0 1", "h1", false},  // g1 comes third
        {"8/8/8/Q7/k7/8/8/7K b - - 0 1", "a5", true},   // onto b4
        {"8/8/8/7Q/7k/8/8/K7 b - - 0 1", "h5", false},  // g4 and g5 are dropped
        {"8/8/8/4k3/8/3B4/8/K7 b - - 0 1", "d3", true}, // onto e4
        {"8/8/8/4k3/3B4/8/8/K7 b - - 0 1", "d4", false},
        {"8/8/8/8/8/8/k1N5/7K b - - 0 1", "c2", true},   // onto a3
        {"8/8/8/8/1k6/8/P7/R6K w - - 0 1", "a1", false}, // a2 blocks the way to a3
    };
    for (const ZoneCase& c : cases) {
        Board board = terms_board(c.fen);
        const int from = square_of(c.piece);
        EXPECT_EQ(
            piece_attacks_king_zone(board, board.squares[from], from, board.piece_list[Black][0]),
            c.reaches)
            << c.fen;
    }
}

TEST(KingSafety, ShelterOfSquare) {
    struct ShelterCase {
        const char* fen;
        const char* square;
        int colour, penalty;
    };
    const ShelterCase cases[] = {
        {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", "g1", White, 11}, // full cover counts 11
        {"6k1/8/8/8/8/8/8/6K1 w - - 0 1", "g1", White, 144},
        {"6k1/8/8/8/8/6P1/5P1P/6K1 w - - 0 1", "g1", White, 22},
        {"6k1/8/8/8/6P1/8/5P1P/6K1 w - - 0 1", "g1", White, 40},
        {"6k1/6P1/8/8/8/8/5P1P/6K1 w - - 0 1", "g1", White, 70},
        // Only pawns at or above the square's rank shelter it.
        {"6k1/8/8/8/8/5PKP/6P1/8 w - - 0 1", "g3", White, 94},
        // Storm: the most advanced enemy pawn of each file, on ranks 4 to 6.
        {"6k1/8/8/8/6p1/8/5PPP/6K1 w - - 0 1", "g1", White, 31},
        {"6k1/8/8/6p1/6p1/8/5PPP/6K1 w - - 0 1", "g1", White, 31},
        {"6k1/8/8/6p1/8/8/5PPP/6K1 w - - 0 1", "g1", White, 21},
        {"6k1/8/8/8/8/7p/5PPP/6K1 w - - 0 1", "g1", White, 41},
        // Edge file: its own file twice and the b-file only.
        {"6k1/8/8/8/8/8/8/K7 w - - 0 1", "a1", White, 108},
        {"6k1/8/8/8/1p6/8/8/K7 w - - 0 1", "a1", White, 128},
        {"6k1/5ppp/8/8/8/8/8/K7 w - - 0 1", "g8", Black, 11},
        {"6k1/8/8/8/8/8/8/K7 w - - 0 1", "h8", Black, 108},
    };
    for (const ShelterCase& c : cases) {
        Board board = terms_board(c.fen);
        EXPECT_EQ(king_shelter_penalty(board, square_of(c.square), c.colour), c.penalty) << c.fen;
    }
}

TEST(KingSafety, ShelterPenalty) {
    struct PenaltyCase {
        const char* fen;
        bool king_safety;
        int penalty;
    };
    const PenaltyCase cases[] = {
        {"6k1/8/8/8/8/8/8/6K1 w - - 0 1", false, 0},
        {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", true, 11},
        // The storm of the king's files counts again: 31 + 20.
        {"6k1/8/8/8/6p1/8/5PPP/6K1 w - - 0 1", true, 51},
        // A castle square still in reach: (108 + 11) / 2, (144 + 11) / 2.
        {"4k3/8/8/8/8/8/5PPP/4K2R w K - 0 1", true, 59},
        {"4k3/8/8/8/8/8/5PPP/4K2R w - - 0 1", true, 108},
        {"4k3/8/8/8/8/8/PPP5/R3K3 w Q - 0 1", true, 77},
    };
    for (const PenaltyCase& c : cases) {
        Board board = terms_board(c.fen);
        EXPECT_EQ(shelter_penalty(board, terms_material(c.king_safety), White), c.penalty) << c.fen;
    }
}

// Positions with the same pawns one after another: a cached entry must not
// answer for another king square or other castling rights.
TEST(KingSafety, CachedShelterPenalties) {
    const char* fens[] = {
        "4k3/pp6/8/8/8/8/5PPP/4K2R w K - 0 1",   "4k3/pp6/8/8/8/8/5PPP/4K2R w - - 0 1",
        "4k3/pp6/8/8/8/8/5PPP/5K1R w - - 0 1",   "1k6/pp6/8/8/8/8/5PPP/5K1R w - - 0 1",
        "r3k3/pp6/8/8/8/8/5PPP/4K2R w Kq - 0 1", "r3k3/pp6/8/8/8/8/5PPP/4K2R w K - 0 1",
        "r3k3/pp6/8/8/8/8/5PPP/4K2R w Kq - 0 1",
    };
    for (int flags = 1; flags < 4; flags++) {
        MaterialInfo mat{};
        if (flags & 1) mat.side_flags[White] = KingSafetyFlag;
        if (flags & 2) mat.side_flags[Black] = KingSafetyFlag;
        for (const char* fen : fens) {
            Board board = terms_board(fen);
            int cached[2];
            shelter_penalties(test_eval_caches(), board, mat, cached);
            EXPECT_EQ(cached[White], shelter_penalty(board, mat, White)) << fen;
            EXPECT_EQ(cached[Black], shelter_penalty(board, mat, Black)) << fen;
        }
    }
}

TEST(KingSafety, AttackSum) {
    struct AttackCase {
        const char* fen;
        bool king_safety;
        int sum;
    };
    const AttackCase cases[] = {
        {"6k1/8/8/8/8/8/p7/K7 b - - 0 1", true, 0},       // no pieces
        {"6k1/8/6Q1/8/8/8/8/K7 b - - 0 1", true, 0},      // one attacker weighs nothing
        {"6k1/R7/6Q1/8/8/8/8/K7 b - - 0 1", true, 60},    // 6 * 20 * 128 / 256
        {"6k1/R7/6Q1/3B4/8/8/8/K7 b - - 0 1", true, 105}, // 7 * 20 * 192 / 256
        // A knight or a bishop weighs 1, a rook 2, a queen 4: 5 * 20 * 128 / 256.
        {"6k1/8/5NQ1/8/8/8/8/K7 b - - 0 1", true, 50},
        {"6k1/8/4B1Q1/8/8/8/8/K7 b - - 0 1", true, 50},
        {"6k1/8/4B1N1/8/8/8/8/K7 b - - 0 1", true, 20},
        // Pieces in the enemy half count while it has pawns: + 4 * 2, + 6 * 5.
        {"6k1/p7/6Q1/8/8/8/8/K7 b - - 0 1", true, 8},
        {"6k1/R7/6Q1/8/8/8/p7/K7 b - - 0 1", true, 90},
        {"6k1/R7/6Q1/8/8/8/p7/K7 b - - 0 1", false, 30},
        // A blocked line does not reach the zone.
        {"6k1/R1n5/6Q1/8/8/8/8/K7 b - - 0 1", true, 0},
    };
    for (const AttackCase& c : cases) {
        Board board = terms_board(c.fen);
        EXPECT_EQ(king_attack_sum(board, terms_material(c.king_safety), White), c.sum) << c.fen;
    }
}

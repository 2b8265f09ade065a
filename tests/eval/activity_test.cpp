// Piece activity: White's sums in positions where Black has only its king.
#include <gtest/gtest.h>

#include "eval/terms.h"
#include "terms_util.h"

namespace {

struct ActivityCase {
    const char* fen;
    bool king_safety; // KingSafetyFlag for both colours
    int opening, endgame;
};

void expect_white_activity(const ActivityCase* cases, int count) {
    for (int i = 0; i < count; i++) {
        const ActivityCase& c = cases[i];
        Board board = terms_board(c.fen);
        int opening[2], endgame[2];
        activity_eval(board, terms_material(c.king_safety), terms_pawns(board), opening, endgame);
        EXPECT_EQ(opening[White], c.opening) << c.fen;
        EXPECT_EQ(endgame[White], c.endgame) << c.fen;
    }
}

} // namespace

// Knight on e5 with eight free targets unless noted (mobility 4: 16 / 16).
TEST(Activity, Knight) {
    const ActivityCase cases[] = {
        {"7k/8/8/4N3/3P4/8/8/K7 w - - 0 1", false, 26, 16},     // outpost 8 * 10 / 8
        {"7k/8/8/4N3/3P1P2/8/8/K7 w - - 0 1", false, 34, 16},   // outpost 15 * 10 / 8
        {"7k/8/5p2/4N3/3P4/8/8/K7 w - - 0 1", false, 20, 16},   // one attacker: -6
        {"7k/8/3p1p2/4N3/3P4/8/8/K7 w - - 0 1", false, 18, 16}, // two attackers: -8
        {"7k/8/5p2/4N3/8/8/8/K7 w - - 0 1", false, 16, 16},     // no defender, no penalty
        // f7 guards g6 (mobility 3) and threatens f7-f6: -3 ...
        {"7k/5p2/8/4N3/3P4/8/8/K7 w - - 0 1", false, 19, 12},
        // ... unless a white pawn stands on f6.
        {"7k/5p2/5P2/4N3/3P4/8/8/K7 w - - 0 1", false, 22, 12},
        // Pawns on both wings (h7 guards g6): -8; passed on both wings: -16.
        {"7k/p6p/8/4N3/8/8/1P4P1/K7 w - - 0 1", false, 12, 4},
        {"7k/p6p/8/4N3/8/8/8/K7 w - - 0 1", false, 12, -4},
    };
    expect_white_activity(cases, std::size(cases));
}

TEST(Activity, SlidersAndQueen) {
    const ActivityCase cases[] = {
        {"4k3/8/8/8/8/8/1P1P4/2B1K3 w - - 0 1", false, -30, -30}, // boxed bishop
        {"7k/8/8/8/3B4/8/8/7K b - - 0 1", false, 35, 35},         // 13 squares, h8 included
        // A line counts up to the first man, and that man only when it is an enemy.
        {"7k/8/8/4P3/3B4/8/8/7K b - - 0 1", false, 15, 15},
        {"7k/8/8/4p3/3B4/8/8/7K b - - 0 1", false, 20, 20},
        // Rook d1, 13 squares: open file +20 / +20.
        {"7k/8/8/8/8/8/8/3R3K w - - 0 1", true, 22, 34},
        {"7k/8/8/8/8/3P4/8/3R3K w - - 0 1", true, -10, -10}, // own pawn on the file
        {"7k/8/8/8/8/3p4/8/3R3K w - - 0 1", true, 2, 4},     // half-open
        // The enemy king's file (+20) or the next one (+10), only with its safety counted.
        {"3k4/8/8/8/8/8/8/3R3K b - - 0 1", true, 42, 34},
        {"3k4/8/8/8/8/8/8/3R3K b - - 0 1", false, 22, 34},
        {"4k3/8/8/8/8/8/8/3R3K w - - 0 1", true, 32, 34},
        {"3k4/8/8/8/8/3p4/8/3R3K w - - 0 1", true, 22, 4},
        {"3k4/8/8/8/8/3P4/8/3R3K w - - 0 1", true, -10, -10},
        // Seventh rank: king on the eighth or a pawn at home, else nothing.
        {"7k/3R4/8/8/8/8/8/7K w - - 0 1", false, 44, 78},
        {"8/3R4/7k/8/8/8/8/7K w - - 0 1", false, 24, 38},
        {"8/p2R4/7k/8/8/8/8/7K w - - 0 1", false, 44, 78},
        // Queen: 10 less the steps to the enemy king; seventh rank +10 / +20.
        {"7k/8/8/8/8/8/8/Q6K b - - 0 1", false, -4, -4},
        {"7k/3Q4/8/8/8/8/8/7K w - - 0 1", false, 15, 25},
    };
    expect_white_activity(cases, std::size(cases));
}

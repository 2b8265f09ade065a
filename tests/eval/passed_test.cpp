// Passed pawns: White's sums at the default weight.
#include <gtest/gtest.h>

#include "eval/terms.h"
#include "terms_util.h"

namespace {

void passed_sums(const char* fen, int& opening, int& endgame) {
    Board board = terms_board(fen);
    int op[2], eg[2];
    passed_eval(board, terms_pawns(board), op, eg);
    opening = op[White];
    endgame = eg[White];
}

} // namespace

TEST(PassedPawn, OpeningByRank) {
    const struct {
        const char* fen;
        int opening;
    } cases[] = {
        {"7k/8/8/8/8/8/4P3/K7 w - - 0 1", 10},   {"7k/8/8/8/8/4P3/8/K7 w - - 0 1", 10},
        {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", 16},   {"7k/8/8/4P3/8/8/8/K7 w - - 0 1", 28},
        {"7k/8/4P3/8/8/8/8/K7 w - - 0 1", 46},   {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", 70},
        {"7k/8/4P3/8/4P3/8/8/K7 w - - 0 1", 46}, // only the front pawn of the file
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 0},
    };
    for (const auto& c : cases) {
        int opening, endgame;
        passed_sums(c.fen, opening, endgame);
        EXPECT_EQ(opening, c.opening) << c.fen;
    }
}

TEST(PassedPawn, Endgame) {
    const struct {
        const char* fen;
        int endgame;
    } cases[] = {
        // Free advance: base 180, delta 180 - 5 * 7 + 20 * 7 = 285.
        {"8/4P3/8/8/8/8/r7/k3K3 w - - 0 1", 305},
        // e5 with kings e1 / a1: base 180 gives delta 255, base 120 gives 195.
        {"7r/8/8/4P3/8/8/8/k3K3 w - - 0 1", 97},
        {"7r/8/4B3/4P3/8/8/8/k3K3 w - - 0 1", 79},  // front occupied by an own piece
        {"7r/8/r7/4P3/8/8/8/k3K3 w - - 0 1", 79},   // the step loses the pawn
        {"7r/8/r7/4P3/2B5/8/8/k3K3 w - - 0 1", 97}, // the step is covered
        // Bare king outside the pawn's square, unless it has the move.
        {"8/6k1/8/2P5/8/8/8/7K w - - 0 1", 313},
        {"8/6k1/8/2P5/8/8/8/7K b - - 0 1", 91},
        // Escorted with its own king in front (base 920 on an occupied front) ...
        {"8/2K5/2P5/8/8/8/8/7k w - - 0 1", 646},
        // ... but not on a rook file; beside it, the pawn simply runs.
        {"8/K7/P7/8/8/8/8/7k w - - 0 1", 176},
        {"8/1K6/P7/8/8/8/8/7k w - - 0 1", 655},
    };
    for (const auto& c : cases) {
        int opening, endgame;
        passed_sums(c.fen, opening, endgame);
        EXPECT_EQ(endgame, c.endgame) << c.fen;
    }
}

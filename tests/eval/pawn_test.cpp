// Pawn structure: the cached score, passed files and the per-colour flags.
#include <gtest/gtest.h>

#include "terms_util.h"

namespace {

struct PawnCase {
    const char* fen;
    int opening, endgame;   // White minus Black, default weight
    int passed_w, passed_b; // passed_files
    int flags_w, flags_b;   // side_flags
    const char* single_w;   // single_file_pawn, nullptr for 0
    const char* single_b;
};

const PawnCase pawn_cases[] = {
    {StartFen, 0, 0, 0, 0, 1, 1, nullptr, nullptr},
    // Lone pawn: isolated, open and passed.
    {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", -20, -20, 0x10, 0, 0, 0, "e4", nullptr},
    // e3 doubled; e2 isolated but closed; e3 isolated and open.
    {"7k/8/8/8/8/4P3/4P3/K7 w - - 0 1", -40, -60, 0x10, 0, 1, 0, "e3", nullptr},
    // d2 can catch up with e4 by its double step...
    {"7k/8/8/8/4P3/8/3P4/K7 w - - 0 1", 0, 0, 0x18, 0, 1, 0, nullptr, nullptr},
    // ... unless a pawn beside it guards the way (backward and open, -16 / -10);
    // the black c4 pawn is isolated and open (-20 / -20) and not passed.
    {"7k/8/8/8/2p1P3/8/3P4/K7 w - - 0 1", 4, 10, 0x10, 0, 1, 0, nullptr, nullptr},
    // ... or a pawn on its own file blocks it (backward, closed: -8 / -10);
    // d4 is isolated and closed (-10 / -20) but alone on its file with no
    // white pawn beside it ahead; e4 stays passed.
    {"7k/8/8/8/3pP3/8/3P4/K7 w - - 0 1", 2, 10, 0x10, 0, 1, 0, nullptr, "d4"},
    // d3 has no neighbour at its rank or below and none a rank ahead: backward.
    {"7k/8/8/4P3/8/3P4/8/K7 w - - 0 1", -16, -10, 0x18, 0, 0, 0, nullptr, nullptr},
    // Candidates: e4 on rank 4 (10 / 20) and f6 on Black's rank 3 (5 / 10).
    {"7k/6p1/5p2/8/4P3/3P4/8/K7 w - - 0 1", 5, 10, 0x08, 0x40, 0, 1, nullptr, nullptr},
    // Black pawns only on the a-file: the most advanced one is kept.
    {"7k/p7/8/p7/8/8/8/7K w - - 0 1", 40, 60, 0, 0x01, 0, 1, nullptr, "a5"},
    // c4 is open but not a candidate: one own pawn beside it at or behind it
    // (b7), two enemy pawns ahead on the files beside it (b2, d2) on one rank.
    {"rn1qkbnr/ppp1pppp/8/5b2/2p5/4P3/PP1PBPPP/RNBQK1NR w KQkq - 0 1", -6, 10, 0, 0, 1, 1, nullptr,
     nullptr},
    // An enemy pawn beside the file but behind the pawn does not count.
    {"7k/8/8/4P3/3p4/8/8/K7 w - - 0 1", 0, 0, 0x10, 0x08, 0, 0, "e5", "d4"},
};

int square_or_zero(const char* name) {
    return name ? square_of(name) : 0;
}

} // namespace

TEST(PawnTable, Structures) {
    for (const PawnCase& c : pawn_cases) {
        PawnInfo info = terms_pawns(terms_board(c.fen));
        EXPECT_EQ(info.opening, c.opening) << c.fen;
        EXPECT_EQ(info.endgame, c.endgame) << c.fen;
        EXPECT_EQ(info.passed_files[White], c.passed_w) << c.fen;
        EXPECT_EQ(info.passed_files[Black], c.passed_b) << c.fen;
        EXPECT_EQ(info.side_flags[White], c.flags_w) << c.fen;
        EXPECT_EQ(info.side_flags[Black], c.flags_b) << c.fen;
        EXPECT_EQ(info.single_file_pawn[White], square_or_zero(c.single_w)) << c.fen;
        EXPECT_EQ(info.single_file_pawn[Black], square_or_zero(c.single_b)) << c.fen;
    }
}

// A weight change keeps the stored entries until the table is cleared; the
// weighted score truncates toward zero.
TEST(PawnTable, CacheAndWeight) {
    Board board = terms_board("7k/8/8/8/4P3/8/8/K7 w - - 0 1");
    PawnTable& table = test_eval_caches().pawn;
    ASSERT_NE(table.table, nullptr);
    EXPECT_EQ(table.size, 16384u);
    EXPECT_EQ(terms_pawns(board).opening, -20);

    const int saved = weight_pawn_structure;
    weight_pawn_structure = 51;
    EXPECT_EQ(terms_pawns(board).opening, -20);
    pawn_table_clear(table);
    PawnInfo info = terms_pawns(board);
    EXPECT_EQ(info.opening, -3); // -20 * 51 / 256 = -3.98
    EXPECT_EQ(info.check_key, static_cast<uint32_t>(board.pawn_key >> 32));
    weight_pawn_structure = saved;
    pawn_table_clear(table);
}

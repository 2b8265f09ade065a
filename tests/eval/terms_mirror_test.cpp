// Colour symmetry: every term group but the king-attack sum (whose zone
// lists are not mirror images) gives a position's colour mirror the same
// values with the colours exchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "eval/terms.h"
#include "position/legal.h"
#include "position/make.h"
#include "terms_util.h"

namespace {

// The list feeds both tests: each entry is checked as it stands, and each also starts playouts.
// With 12 entries and 48 games, every position opens four games.
const char* const mirror_fens[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r3k1/1q3ppp/p3pn2/1p1n4/3P4/1BN1QP2/PP4PP/2R3K1 b - - 0 1",
    "8/5pk1/6p1/1P6/P4PP1/8/4K3/8 w - - 0 1",
    "8/8/1k6/8/2PK4/8/8/8 b - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/3P4/P1PB1N2/2P2PPP/R1BQK2R w KQ - 0 1",
    "6k1/5p1p/4p1p1/3pP3/1p1P1P2/1P4P1/6KP/8 b - - 0 1",
};

// The mirror's square of a board square: rows turned over, columns kept.
int mirror_square(int sq) {
    // Zero means no pawn in single_file_pawn, so it must stay zero instead of becoming 0xF0. For
    // real squares the XOR turns row r into 15 - r, so row 4 (first rank) becomes row 11 (eighth).
    return sq == 0 ? 0 : sq ^ 0xF0;
}

// Each material record must belong to its own board: mat to board, mat_m to mirror.
void expect_mirrored(const Board& board, const MaterialInfo& mat, const MaterialInfo& mat_m,
                     const Board& mirror, const char* where) {
    const PawnInfo pawn = terms_pawns(board);
    const PawnInfo pawn_m = terms_pawns(mirror);
    // The pawn score is one White-minus-Black number, so mirroring flips its sign; the per-colour
    // values below keep theirs and swap index through c ^ 1.
    EXPECT_EQ(pawn.opening, -pawn_m.opening) << where;
    EXPECT_EQ(pawn.endgame, -pawn_m.endgame) << where;
    for (int c = White; c <= Black; c++) {
        EXPECT_EQ(pawn.side_flags[c], pawn_m.side_flags[c ^ 1]) << where;
        EXPECT_EQ(pawn.passed_files[c], pawn_m.passed_files[c ^ 1]) << where;
        EXPECT_EQ(mirror_square(pawn.single_file_pawn[c]), pawn_m.single_file_pawn[c ^ 1]) << where;
        EXPECT_EQ(shelter_penalty(board, mat, c), shelter_penalty(mirror, mat_m, c ^ 1)) << where;
    }

    int op[2], eg[2], op_m[2], eg_m[2];
    activity_eval(board, mat, pawn, op, eg);
    activity_eval(mirror, mat_m, pawn_m, op_m, eg_m);
    for (int c = White; c <= Black; c++) {
        EXPECT_EQ(op[c], op_m[c ^ 1]) << "activity " << where;
        EXPECT_EQ(eg[c], eg_m[c ^ 1]) << "activity " << where;
    }
    passed_eval(board, pawn, op, eg);
    passed_eval(mirror, pawn_m, op_m, eg_m);
    for (int c = White; c <= Black; c++) {
        EXPECT_EQ(op[c], op_m[c ^ 1]) << "passed " << where;
        EXPECT_EQ(eg[c], eg_m[c ^ 1]) << "passed " << where;
    }
}

// Both the position's own material flags and all king-safety flags set.
void expect_symmetric(const Board& board) {
    const Board mirror = test_mirror(board);
    char where[20];
    // The key identifies a failing playout position, which has no FEN at hand; 16 hex digits and
    // the terminator fit in 20 bytes.
    std::snprintf(where, sizeof where, "%016llx", static_cast<unsigned long long>(board.key));
    MaterialInfo mat, mat_m;
    material_probe(test_eval_caches(), board, mat);
    material_probe(test_eval_caches(), mirror, mat_m);
    expect_mirrored(board, mat, mat_m, mirror, where);
    // Forcing the flags for both colours compares the king-safety terms even where a position's
    // own material leaves them off.
    expect_mirrored(board, terms_material(true), terms_material(true), mirror, where);
}

} // namespace

TEST(TermsMirror, FixedPositions) {
    for (const char* fen : mirror_fens) expect_symmetric(terms_board(fen));
}

// Pseudo-random legal games from the fixed positions, every position checked.
TEST(TermsMirror, RandomPlayouts) {
    // The fixed seed, with a plain modulo below rather than a library distribution, makes the
    // games repeatable.
    std::mt19937 random(20240611);
    int positions = 0;
    for (int game = 0; game < 48; game++) {
        Board board = terms_board(mirror_fens[game % std::size(mirror_fens)]);
        for (int ply = 0; ply < 80; ply++) {
            MoveList list;
            generate_legal(list, board);
            // Mate or stalemate ends the game here, which also keeps the modulo below from
            // dividing by zero.
            if (list.size == 0) break;
            UndoInfo undo;
            move_make(board, list.move[random() % list.size], undo);
            expect_symmetric(board);
            positions++;
            // EXPECT failures do not stop a test, so this return keeps one asymmetry from being
            // reported again at every later ply.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // Guards against playouts that end too early to prove much; the ceiling is 48 * 80 = 3840
    // positions.
    EXPECT_GT(positions, 1000);
}

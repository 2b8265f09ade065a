// The material table: entries, recognisers, draw scales and the draw rules.
#include <gtest/gtest.h>

#include "core/option.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "test_util.h"

namespace {

// Checks what the material table derives from the men on the board, and the draw rules built on
// it. Rows of FEN strings are set up as boards and probed through the shared test caches, and the
// copied-out entry is compared field by field; the draw tests hand the board, or bare squares, to
// the rule functions instead. The tests share one table and one global weight, so both are put
// back to a known state around each test.
class MaterialTest : public ::testing::Test {
  protected:
    // The table outlives a test. Emptying it first makes the first probe of a position build its
    // entry rather than find one left by an earlier test.
    void SetUp() override {
        test_engine_setup();
        material_table_clear(test_eval_caches().material);
    }
    // Runs even after a failed assertion, so neither a changed weight nor a slot edited by hand
    // reaches the next test. The weight goes back first and the clear comes last, which leaves no
    // entry built under another weight.
    void TearDown() override {
        option_set("Material", "100");
        test_options_apply();
        material_table_clear(test_eval_caches().material);
    }
    // Goes through the cache like a real lookup, using the table that SetUp clears. The result is
    // the caller's own copy, so later probes cannot change it.
    static MaterialInfo probe(const char* fen) {
        Board board = test_board(fen);
        MaterialInfo info;
        material_probe(test_eval_caches(), board, info);
        return info;
    }
};

// In a code's name the men up to the second K are White's and the rest Black's: bishop and pawn
// against a bare king is RecKBPK, the same men on Black's side RecKKBP. The last five rows pin
// material that must get no code, such as a lone queen or a second pawn.
TEST_F(MaterialTest, RecogniserCodes) {
    struct Case {
        const char* fen;
        int code;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", RecKK},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", RecKBK},
        {"2b1k3/8/8/8/8/8/8/4K3 w - - 0 1", RecKKB},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", RecKNK},
        {"1n2k3/8/8/8/8/8/8/4K3 w - - 0 1", RecKKN},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", RecKPK},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", RecKKP},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", RecKQKQ},
        {"4k3/p7/8/8/8/8/8/3QK3 w - - 0 1", RecKQKP},
        {"3qk3/8/8/8/8/8/P7/4K3 w - - 0 1", RecKPKQ},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", RecKRKR},
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", RecKRKP},
        {"r3k3/8/8/8/8/8/P7/4K3 w - - 0 1", RecKPKR},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", RecKBKB},
        {"4k3/p7/8/8/8/8/8/2B1K3 w - - 0 1", RecKBKP},
        {"2b1k3/8/8/8/8/8/P7/4K3 w - - 0 1", RecKPKB},
        {"4k3/8/8/8/8/8/P7/2B1K3 w - - 0 1", RecKBPK},
        {"2b1k3/p7/8/8/8/8/8/4K3 w - - 0 1", RecKKBP},
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", RecKNKN},
        {"4k3/p7/8/8/8/8/8/1N2K3 w - - 0 1", RecKNKP},
        {"1n2k3/8/8/8/8/8/P7/4K3 w - - 0 1", RecKPKN},
        {"4k3/8/8/8/8/8/P7/1N2K3 w - - 0 1", RecKNPK},
        {"1n2k3/p7/8/8/8/8/8/4K3 w - - 0 1", RecKKNP},
        {"r3k3/8/8/8/8/8/P7/R3K3 w - - 0 1", RecKRPKR},
        {"r3k3/p7/8/8/8/8/8/R3K3 w - - 0 1", RecKRKRP},
        {"2b1k3/8/8/8/8/8/P7/2B1K3 w - - 0 1", RecKBPKB},
        {"2b1k3/p7/8/8/8/8/8/2B1K3 w - - 0 1", RecKBKBP},
        {StartFen, RecNone},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", RecNone},
        {"4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", RecNone},
        {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", RecNone},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", RecNone},
    };
    for (const Case& c : cases) EXPECT_EQ(probe(c.fen).recogniser, c.code) << c.fen;
}

// The phase column fits 256 * (24 - n) / 24, rounded to nearest, where n adds 1 for a minor piece,
// 2 for a rook and 4 for a queen of either colour. The full set gives n = 24 and phase 0; queen
// and rook against queen gives n = 10, so 256 * 14 / 24 = 149. Pawns do not move it. Scales are
// sixteenths, kept apart for the two sides.
TEST_F(MaterialTest, FlagsScalesAndPhase) {
    struct Case {
        const char* fen;
        int flags, white_flags, black_flags, white_scale, black_scale, phase;
    };
    // DN and DB describe the whole entry and stand in the flags column; the others belong to one
    // side. The pawn flags sit with the side that owns the pawn. In the last row KS is White's
    // alone: Black has queen and rook, White just a queen. Flag words are compared whole, so a
    // surplus bit fails a row as surely as a missing one.
    const int DN = DrawNodeFlag, DB = DrawishBishopsFlag;
    const int RP = RookPawnDrawFlag, BP = BishopPawnDrawFlag, NP = KnightPawnDrawFlag,
              KS = KingSafetyFlag;
    const Case cases[] = {
        {StartFen, 0, KS, KS, 16, 16, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", DN, 0, 0, 2, 2, 256},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", DN, 0, 0, 0, 2, 245},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 0, 0, 0, 0, 0, 171},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 0, 0, 213},
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 0, 0, 0, 0, 0, 235},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", DN | DB, 0, 0, 0, 0, 235},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", 0, 0, 0, 0, 2, 235},        // two knights alone
        {"4k3/p7/8/8/8/8/8/1N2KN2 w - - 0 1", 0, 0, RP | BP, 1, 8, 235}, // against a pawn
        {"1n2k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 8, 0, 224},      // two bishops v knight
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 16, 2, 235},
        {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 2, 0, 224},
        {"r3k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0, 0, 0, 16, 2, 192},
        {"2b1k3/8/8/8/8/8/P7/2B1K3 w - - 0 1", DB, RP | BP, 0, 4, 0, 235},
        {"2b1k3/8/8/8/8/8/PP6/2B1K3 w - - 0 1", DB, RP | BP, 0, 16, 0, 235},
        {"2b1k3/8/8/8/8/8/PPP5/2B1K3 w - - 0 1", 0, RP | BP, 0, 16, 0, 235}, // pawn gap 3
        {"r3k3/8/8/8/8/8/P7/4K3 w - - 0 1", 0, RP | BP, 0, 8, 16, 235},
        {"r3k3/8/8/8/8/8/P7/R3K3 w - - 0 1", 0, 0, 0, 16, 2, 213},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", DN, RP, 0, 16, 2, 256},
        {"2b1k3/p7/8/8/8/8/8/4K3 w - - 0 1", DN, 0, RP, 2, 16, 245},
        {"4k3/8/8/8/8/8/P7/1N2K3 w - - 0 1", 0, 0, 0, 16, 2, 245},
        {"2b1k3/8/8/8/8/8/P7/1N2K3 w - - 0 1", 0, NP, 0, 4, 0, 235},
        {"2b1k3/8/8/8/8/8/PP6/2BBK3 w - - 0 1", 0, RP, 0, 16, 0, 224}, // two bishops: no BP
        {"3qk2r/8/8/8/8/8/8/3QK3 w - - 0 1", 0, KS, 0, 2, 16, 149},
    };
    for (const Case& c : cases) {
        MaterialInfo info = probe(c.fen);
        EXPECT_EQ(info.flags, c.flags) << c.fen;
        EXPECT_EQ(info.side_flags[White], c.white_flags) << c.fen;
        EXPECT_EQ(info.side_flags[Black], c.black_flags) << c.fen;
        EXPECT_EQ(info.draw_scale[White], c.white_scale) << c.fen;
        EXPECT_EQ(info.draw_scale[Black], c.black_scale) << c.fen;
        EXPECT_EQ(info.phase, c.phase) << c.fen;
    }
}

// The rows fit a pawn of 80 / 90, minor pieces of 325, a rook of 500 and a queen of 975, plus the
// imbalance terms. A lone knight is 325 + 20 = 345. Bishop and knight against rook and pawn is 650
// - 500 - 80 = 70 in the opening, and the 20 for the two minors makes 90; with a second enemy pawn
// that 20 is gone and -10 remains.
TEST_F(MaterialTest, BalanceAndImbalances) {
    struct Case {
        const char* fen;
        int opening, endgame;
    };
    // With a queen on the board the knight pair rows show their 30 in the endgame value alone:
    // queen, bishop and knight against two rooks and two knights is 975 - 1000 = -25 in the
    // opening and -25 + 30 = 5 in the endgame.
    const Case cases[] = {
        {StartFen, 0, 0},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 345, 345}, // far ahead: bonus
        {"r3k3/8/8/8/8/8/8/3QK3 w - - 0 1", 495, 495},
        {"3qk3/8/8/8/8/8/8/R3K2R w - - 0 1", 25, 25},       // no clause holds
        {"3qk3/8/8/8/8/8/P7/R3K2R w - - 0 1", 125, 135},    // more pawns
        {"r3k3/8/8/8/8/8/8/2B1KN2 w - - 0 1", 170, 170},    // two minors v rook
        {"r3k3/p7/8/8/8/8/8/2B1KN2 w - - 0 1", 90, 80},     // ... with equal men
        {"r3k3/pp6/8/8/8/8/8/2B1KN2 w - - 0 1", -10, -30},  // ... with fewer men
        {"1n1qk3/8/8/8/8/8/8/R1B1K2R w - - 0 1", 45, 45},   // three pieces v two
        {"2bqk3/8/8/8/8/8/8/R3KN1R w - - 0 1", 25, 25},     // ... the knight does not count
        {"4k3/pp6/8/8/8/8/8/R3K3 w - - 0 1", 360, 320},     // pawns against a piece
        {"r1n1k1n1/8/8/8/8/8/8/R1B1KN2 w - - 0 1", 30, 30}, // knight pair v minor pair
        {"r1b1k1n1/8/8/8/8/8/8/R1N1KN2 w - - 0 1", -30, -30},
        {"1n2k1n1/8/8/8/8/8/8/2B1KN2 w - - 0 1", 0, 0},      // ... only with a major
        {"1n1qk1n1/8/8/8/8/8/8/R1B1KN1R w - - 0 1", 45, 75}, // RRBN v QNN
        {"rn2k1nr/8/8/8/8/8/8/2BQKN2 w - - 0 1", -25, 5},    // QBN v RRNN
        {"2b1k1n1/8/8/8/8/8/8/2B1KB2 w - - 0 1", 50, 50},    // bishop pair
        {"2b1kb2/8/8/8/8/8/8/2B1KN2 w - - 0 1", -50, -50},
    };
    for (const Case& c : cases) {
        MaterialInfo info = probe(c.fen);
        EXPECT_EQ(info.opening, c.opening) << c.fen;
        EXPECT_EQ(info.endgame, c.endgame) << c.fen;
    }
}

// Swapping colours must swap the side fields, negate the balance and leave shared flags and phase
// alone. Most rows favour one side, so the mirror runs the same clauses from Black's side. The
// start position has the same material as its mirror, which forces its balance to be 0.
TEST_F(MaterialTest, ColourMirrorSwapsTheEntry) {
    const char* fens[] = {
        StartFen,
        "r3k3/pp6/8/8/8/8/8/2B1KN2 w - - 0 1",
        "1n1qk1n1/8/8/8/8/8/8/R1B1KN1R w - - 0 1",
        "rn2k1nr/8/8/8/8/8/8/2BQKN2 w - - 0 1",
        "3qk3/8/8/8/8/8/P7/R3K2R w - - 0 1",
        "4k3/pp6/8/8/8/8/8/R3K3 w - - 0 1",
        "r1n1k1n1/8/8/8/8/8/8/R1B1KN2 w - - 0 1",
        "4k3/p7/8/8/8/8/8/1N2KN2 w - - 0 1",
        "2b1k3/8/8/8/8/8/P7/1N2K3 w - - 0 1",
        "3qk2r/8/8/8/8/8/8/3QK3 w - - 0 1",
        "1n1qk3/8/8/8/8/8/8/R1B1K2R w - - 0 1",
    };
    for (const char* fen : fens) {
        Board board = test_board(fen);
        Board mirror = test_mirror(board);
        MaterialInfo a, b;
        material_probe(test_eval_caches(), board, a);
        material_probe(test_eval_caches(), mirror, b);
        EXPECT_EQ(a.flags, b.flags) << fen;
        EXPECT_EQ(a.side_flags[White], b.side_flags[Black]) << fen;
        EXPECT_EQ(a.side_flags[Black], b.side_flags[White]) << fen;
        EXPECT_EQ(a.draw_scale[White], b.draw_scale[Black]) << fen;
        EXPECT_EQ(a.draw_scale[Black], b.draw_scale[White]) << fen;
        EXPECT_EQ(a.phase, b.phase) << fen;
        EXPECT_EQ(a.opening, -b.opening) << fen;
        EXPECT_EQ(a.endgame, -b.endgame) << fen;
    }
}

// A weight change through the options empties the cache; an entry is
// copied out as stored until its slot is taken by another key.
TEST_F(MaterialTest, WeightAndCache) {
    const char* pair = "2b1k1n1/8/8/8/8/8/8/2B1KB2 w - - 0 1";
    // Option 100 stands for a weight of 256, so 50 becomes 128. The bishop pair's 50 then gives 50
    // * 128 / 256 = 25, and the endgame balance of -30 gives -15.
    option_set("Material", "50");
    test_options_apply();
    EXPECT_EQ(weight_material, 128);
    EXPECT_EQ(probe(pair).opening, 25);
    EXPECT_EQ(probe("r3k3/pp6/8/8/8/8/8/2B1KN2 w - - 0 1").endgame, -15);
    // The same position was just cached at 25. Getting 50 again shows that applying the options
    // dropped that entry.
    option_set("Material", "100");
    test_options_apply();
    EXPECT_EQ(probe(pair).opening, 50);

    // A stored signature is copied out; a different check key in the slot
    // is replaced by a fresh entry.
    Board board = test_board(pair);
    // A reference to the live table, not a copy: the edits below must land where the probe looks.
    MaterialTable& table = test_eval_caches().material;
    // Stops the test on a mismatch, because the lines below write into the table.
    ASSERT_EQ(table.size, 256u);
    // The low bits of the key choose the slot and the high 32 bits are stored as the check. Keys
    // that agree in the low bits share a slot, and the check tells them apart.
    MaterialInfo& slot = table.table[uint32_t(board.material_key) & table.mask];
    EXPECT_EQ(slot.check_key, uint32_t(board.material_key >> 32));
    // A marker that this material would not produce. Reading it back shows that the probe copied
    // the stored entry and did not compute a new one.
    slot.opening = 1234;
    MaterialInfo info;
    material_probe(test_eval_caches(), board, info);
    EXPECT_EQ(info.opening, 1234);
    // One flipped bit makes the entry look like another key's. The probe must then rebuild it,
    // return 50 in place of the marker, and write both the value and the true check key back to
    // the slot.
    slot.check_key ^= 1;
    material_probe(test_eval_caches(), board, info);
    EXPECT_EQ(info.opening, 50);
    EXPECT_EQ(slot.opening, 50);
    EXPECT_EQ(slot.check_key, uint32_t(board.material_key >> 32));
}

// Takes squares, not a board: the pawn and the first king are White's, the other king stands
// alone. The rows keep the pawn on files a to d; DrawRecognised covers the other wing and Black's
// pawns. A false means that no draw is claimed, not that the pawn wins.
TEST_F(MaterialTest, KpkDrawTest) {
    struct Case {
        const char *pawn, *king, *lone;
        bool white_to_move, draw;
    };
    // The side to move can decide. With pawn d7, king c6 and the lone king on d8, White to move
    // must give stalemate by Kd6 or let the pawn go, a draw; Black to move must play Ke7, and Kc7
    // wins.
    const Case cases[] = {
        {"d6", "b1", "d7", true, true},   {"d6", "b1", "d7", false, true},  // in front, sixth
        {"d7", "c6", "d8", true, true},   {"d7", "c6", "d8", false, false}, // seventh
        {"d7", "e6", "d8", true, true},   {"d7", "d6", "d8", false, true},
        {"d5", "d4", "d7", true, true},                                    // two in front
        {"d6", "c6", "d8", true, false},  {"d6", "c6", "d8", false, true}, // sixth, king beside
        {"d6", "b1", "d8", true, true},   {"d4", "e4", "e6", true, true},
        {"d4", "e4", "e6", false, false},                                  // opposition
        {"d3", "d4", "d6", true, true},   {"d5", "d6", "d8", true, false}, // king in front
        {"d3", "d4", "d6", false, false}, {"a4", "e1", "b8", true, true},
        {"a4", "e1", "c8", true, false}, // rook pawn
        {"a4", "a5", "c6", true, true},   {"a4", "a5", "c4", true, false},
        {"a2", "a3", "c3", true, false},  {"a2", "a3", "c4", true, true},
        {"b5", "b6", "h1", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            kpk_draw_test(square_of(c.pawn), square_of(c.king), square_of(c.lone), c.white_to_move),
            c.draw)
            << c.pawn << " " << c.king << " " << c.lone << " " << c.white_to_move;
}

// Narrower than the evaluation's draws: rook against rook has both scales 0 but no draw flag, so
// it is not recognised here. The flag alone is not enough either, since bishops on opposite
// colours carry it and still give false.
TEST_F(MaterialTest, DrawRecognised) {
    struct Case {
        const char* fen;
        bool draw;
    };
    // For bishop and rook pawn, the colour of the queening square decides. A bishop on c1 runs on
    // dark squares and cannot cover a8, so the a-pawn draws, yet it does cover h8. Black's pawns
    // queen on the first rank, where a1 is dark and a bishop from c8 is the wrong one.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true},
        {"2b1k3/8/8/8/8/8/8/4K3 b - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", false}, // no draw flag
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false},
        {"2b1k3/8/8/8/8/8/8/3BK3 w - - 0 1", true}, // bishops on one colour
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false},
        {"3k4/3P4/2K5/8/8/8/8/8 w - - 0 1", true},
        {"3k4/3P4/2K5/8/8/8/8/8 b - - 0 1", false},
        {"4k3/4P3/5K2/8/8/8/8/8 w - - 0 1", true}, // e-file, mirrored to the d-file
        {"4k3/4P3/5K2/8/8/8/8/8 b - - 0 1", false},
        {"8/8/8/8/8/2k5/3p4/3K4 b - - 0 1", true}, // Black's pawn
        {"8/8/8/8/8/2k5/3p4/3K4 w - - 0 1", false},
        {"8/8/8/8/8/5k2/4p3/4K3 b - - 0 1", true},
        {"1k6/8/8/P7/8/8/8/2B1K3 w - - 0 1", true}, // wrong bishop
        {"1k6/8/8/P7/8/8/8/3BK3 w - - 0 1", false},
        {"6k1/8/8/7P/8/8/8/4KB2 w - - 0 1", true},
        {"6k1/8/8/7P/8/8/8/2B1K3 w - - 0 1", false},
        {"2b1k3/8/8/8/p7/8/8/1K6 w - - 0 1", true},
        {"4kb2/8/8/8/p7/8/8/1K6 w - - 0 1", false},
        {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        EXPECT_EQ(draw_recognised(test_eval_caches(), board), c.draw) << c.fen;
    }
}

// The evaluation's rules, on each position and on its colour mirror.
TEST_F(MaterialTest, RecogniserRules) {
    struct Case {
        const char* fen;
        bool draw;
    };
    // The rows come in near pairs that differ in the one fact a rule turns on. A bishop on a3
    // holds d6 in front of the d5 pawn through b4 and c5: a white king on c5 is ignored, a black
    // one there shuts the line and the draw is gone.
    const Case cases[] = {
        {"8/PK6/8/8/8/8/8/q6k w - - 0 1", true}, // queen against the seventh-rank pawn
        {"8/PK6/3k4/8/8/8/8/q7 w - - 0 1", false},
        {"8/1K6/P7/8/8/8/3k4/2q5 b - - 0 1", false}, // no pawn on the seventh
        {"7k/8/1PK5/8/8/8/8/7r w - - 0 1", true},    // rook against an escorted pawn
        {"3k4/8/1PK5/8/8/8/8/7r w - - 0 1", false},
        {"7k/8/1PK5/8/8/8/8/7r b - - 0 1", true},
        {"4k3/8/1PK5/8/8/8/8/7r b - - 0 1", false},
        {"7k/8/1P6/8/8/8/7r/K7 w - - 0 1", false},  // king too far
        {"8/8/8/3P4/8/b7/8/K3k3 w - - 0 1", true},  // bishop holds a square in front
        {"8/8/8/2KP4/8/b7/8/4k3 w - - 0 1", true},  // the pawn side's king does not block
        {"8/8/8/2kP4/8/b7/8/K7 w - - 0 1", false},  // its own king does
        {"2n5/8/8/P7/8/8/8/K3k3 w - - 0 1", true},  // knight reaches a7
        {"8/8/1n6/P7/8/8/8/K3k3 w - - 0 1", false}, // only a8
        {"k7/P7/8/8/8/8/8/1N2K3 w - - 0 1", true},  // knight and rook pawn
        {"8/P1k5/8/8/8/8/8/1N2K3 w - - 0 1", false},
        {"1k5r/8/1P6/8/8/8/8/R3K3 w - - 0 1", true}, // king on the queening square
        {"2k4r/8/1P6/8/8/8/8/R3K3 w - - 0 1", false},
        {"7r/3k4/8/3P4/8/8/8/R3K3 w - - 0 1", true},   // king in front of the pawn
        {"8/8/8/1b1P4/8/8/8/2B1K1k1 w - - 0 1", true}, // opposite bishops, blockade
        {"8/8/8/1b1P4/8/8/8/3BK1k1 w - - 0 1", false}, // same colour
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        MaterialInfo info;
        material_probe(test_eval_caches(), board, info);
        // Without this check a row expecting false could pass merely because its material has no
        // recogniser, and its rule would go untested.
        EXPECT_NE(info.recogniser, RecNone) << c.fen;
        EXPECT_EQ(material_recogniser_draw(board, info.recogniser), c.draw) << c.fen;
        // The mirrored men have their own code, RecKPKQ turning into RecKQKP for example, so the
        // entry is probed again and the rule runs for the other colour too. The answer must not
        // change.
        Board mirror = test_mirror(board);
        material_probe(test_eval_caches(), mirror, info);
        EXPECT_EQ(material_recogniser_draw(mirror, info.recogniser), c.draw) << "mirror " << c.fen;
    }
    // Material without a recogniser must come out as no draw.
    Board start = test_board(StartFen);
    EXPECT_FALSE(material_recogniser_draw(start, RecNone));
}

} // namespace

// Position, pawn and material keys.
#include <gtest/gtest.h>

#include "position/keys.h"
#include "test_util.h"

// Builds boards from FEN text and compares their stored keys with fixed numbers, with a fresh
// computation and with each other. The literal values tie the random table and its index layout
// down, so a change to either shows up even while the incremental and from-scratch code still
// agree. The second test then varies one feature at a time to show which key reacts to it.
TEST(Keys, BookKeys) {
    struct Case {
        const char* fen;
        HashKey key;
    };
    const Case cases[] = {
        {StartFen, 0x463B96181691FC9CULL},
        // After e2e4: no black pawn beside e4, so no en-passant term.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL},
        // After e2e4 d7d5 e4e5 f7f5: en passant on f6.
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        EXPECT_EQ(board.key, c.key) << c.fen;
        EXPECT_EQ(board.key, key_compute(board));
    }
    EXPECT_EQ(zobrist_random[KeyCastleIndex], 0x31D71DCE64B2C310ULL);
    EXPECT_EQ(zobrist_random[KeyEnPassantIndex], 0x70CC73D90BC26E24ULL);
    EXPECT_EQ(zobrist_random[KeySideIndex], 0xF8D626AAAF278509ULL);
}

TEST(Keys, WhatEachKeyCovers) {
    Board white = test_board("4k3/pp6/8/8/8/8/5PP1/R3K3 w Q - 0 1");
    Board black = test_board("4k3/pp6/8/8/8/8/5PP1/R3K3 b Q - 0 1");
    EXPECT_EQ(white.key ^ black.key, zobrist_random[KeySideIndex]);
    EXPECT_EQ(white.pawn_key, black.pawn_key);
    EXPECT_EQ(white.material_key, black.material_key);

    // Same men as in the white board but on other squares, and without the castling right: only
    // the pawn key reacts to where the pawns stand.
    Board moved = test_board("4k3/1p5p/8/8/8/3P4/6P1/4K2R w - - 0 1");
    EXPECT_EQ(moved.material_key, white.material_key);
    EXPECT_NE(moved.pawn_key, white.pawn_key);

    Board pawnless = test_board("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    EXPECT_EQ(pawnless.pawn_key, 0u);
    EXPECT_EQ(pawnless.material_key, material_key_compute(pawnless));
    EXPECT_NE(pawnless.material_key, white.material_key);
}

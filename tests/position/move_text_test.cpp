// The move encoding and its coordinate text.
#include <gtest/gtest.h>

#include <string>

#include "position/move.h"
#include "test_util.h"

namespace {
// Eight bytes are enough for the longest move text, five characters as in e7e8q, and the
// terminator. The check is an EXPECT because a fatal assertion can be used only in a function that
// returns void.
std::string text_of(Move m) {
    char text[8];
    EXPECT_TRUE(move_to_text(m, text, sizeof text));
    return text;
}
} // namespace

TEST(MoveText, FromTextCompletesTheKind) {
    Board start = test_board("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    EXPECT_EQ(move_kind(move_from_text("e1g1", start)), MoveCastle);
    EXPECT_EQ(move_kind(move_from_text("e1c1", start)), MoveCastle);
    EXPECT_EQ(move_kind(move_from_text("e1f1", start)), MoveNormal);
    EXPECT_EQ(move_kind(move_from_text("e5d6", start)), MoveEnPassant);
    Board rook = test_board("k7/8/8/8/8/8/8/K3R3 w - - 0 1");
    // The squares e1 and g1 alone do not make a castling move: with a rook on e1 the same text
    // gives a normal move.
    EXPECT_EQ(move_kind(move_from_text("e1g1", rook)), MoveNormal);
    // The pawns stand as before but the board has no en-passant square, so the kind falls back to
    // normal although the pawn could not play it.
    Board no_ep = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(move_kind(move_from_text("e5d6", no_ep)), MoveNormal);
}

TEST(MoveText, Promotions) {
    Board board = test_board("k7/4P3/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(move_flags(move_from_text("e7e8q", board)), PromoteQueen);
    EXPECT_EQ(move_flags(move_from_text("e7e8r", board)), PromoteRook);
    EXPECT_EQ(move_flags(move_from_text("e7e8b", board)), PromoteBishop);
    EXPECT_EQ(move_flags(move_from_text("e7e8n", board)), PromoteKnight);
    // Rejected in turn for an upper-case letter, a piece that is no promotion choice, a stray
    // fifth character, a file or rank off the board, and text that is too short.
    for (const char* bad : {"e7e8Q", "e7e8k", "e2e4x", "i2i4", "e0e4", "e2e", ""})
        EXPECT_EQ(move_from_text(bad, board), MoveNone) << bad;
    EXPECT_EQ(text_of(move_from_text("e7e8q", board)), "e7e8q");
    Board black = test_board("k7/8/8/8/8/8/1p6/7K b - - 0 1");
    EXPECT_EQ(text_of(move_from_text("b2a1n", black)), "b2a1n");
    // No board is passed in, so the colour has to follow from the move itself: arrival on rank 1
    // means a black piece, on rank 8 a white one.
    EXPECT_EQ(move_promotion_code(move_from_text("b2a1n", black)), BlackKnight);
    EXPECT_EQ(move_promotion_code(move_from_text("e7e8q", board)), WhiteQueen);
}

TEST(MoveText, ToText) {
    test_engine_setup();
    EXPECT_EQ(text_of(MoveNull), "null");
    EXPECT_EQ(text_of(MoveNone), "a1a1");
    char small[5];
    // Five bytes would hold null and its terminator, yet the call is refused: the size required
    // does not depend on this text.
    EXPECT_FALSE(move_to_text(MoveNull, small, sizeof small));

    Board board = test_board(StartFen);
    // A zero entry ends the line, so one in first place gives an empty string.
    uint16_t pv[4] = {uint16_t(move_from_text("e2e4", board)),
                      uint16_t(move_from_text("e7e5", board)),
                      uint16_t(move_from_text("g1f3", board)), 0};
    char text[512];
    ASSERT_TRUE(pv_to_text(pv, text, sizeof text));
    EXPECT_STREQ(text, "e2e4 e7e5 g1f3");
    // The text needs only 15 bytes, but a buffer one byte short of 512 is already refused.
    EXPECT_FALSE(pv_to_text(pv, text, 511));
    pv[0] = 0;
    ASSERT_TRUE(pv_to_text(pv, text, sizeof text));
    EXPECT_STREQ(text, "");
}

TEST(MoveText, Predicates) {
    Board board = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    Move ep = move_from_text("e5d6", board);
    // The target square d6 is empty and the pawn taken stands on d5, so looking at the target
    // alone would miss the capture.
    EXPECT_TRUE(move_captures(ep, board));
    EXPECT_EQ(move_captured_code(ep, board), BlackPawn);
    Move push = move_from_text("e5e6", board);
    EXPECT_FALSE(move_captures(push, board));
    EXPECT_FALSE(move_captures_or_promotes(push, board));
    EXPECT_TRUE(move_is_valid(push));
    EXPECT_FALSE(move_is_valid(MoveNull));
    EXPECT_FALSE(move_is_valid(MoveNone));
}

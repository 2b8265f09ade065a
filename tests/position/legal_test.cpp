// Legality of single moves, pseudo-legality of remembered moves, checking
// moves, legal lists, mate and stalemate.
#include <gtest/gtest.h>

#include "test_util.h"
#include "tree_walk.h"

namespace {

// Expects a move that is pseudo-legal in the given position. The copy is taken after the text is
// parsed and compared after the test, so a legality test that disturbs the board and fails to
// restore it is reported even when its answer is right.
bool legal(const char* fen, const char* move) {
    Board board = test_board(fen);
    Move m = move_from_text(move, board);
    Board before = board;
    bool result = pseudo_move_is_legal(m, board);
    EXPECT_EQ(board_difference(board, before), "") << move;
    return result;
}

TEST(Legal, PinnedMenStayOnTheLine) {
    const char* bishop = "k3r3/8/8/8/8/8/4B3/4K3 w - - 0 1";
    // A bishop cannot stay on a file, so each of these moves opens e1 to the rook on e8. The long
    // move to a6 shows that distance makes no difference.
    for (const char* m : {"e2d3", "e2f3", "e2d1", "e2f1", "e2a6"})
        EXPECT_FALSE(legal(bishop, m)) << m;
    const char* rook = "k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1";
    // Sliding along the pin keeps e1 covered, and so does taking the pinning rook on e8. Only
    // leaving the file, as e2d2 does, is illegal.
    EXPECT_TRUE(legal(rook, "e2e5"));
    EXPECT_TRUE(legal(rook, "e2e8"));
    EXPECT_FALSE(legal(rook, "e2d2"));
    EXPECT_TRUE(legal("k7/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2"));     // nothing behind it
    EXPECT_TRUE(legal("k3q3/8/8/8/8/4N3/4R3/4K3 w - - 0 1", "e2d2")); // shielded
}

TEST(Legal, EnPassantMayExposeTheKingAlongTheRank) {
    // The capture takes two men off the fifth rank at once, d5 and c5, and opens the line from the
    // rook on a5 to the king on e5. Neither pawn is pinned by itself, because the other still
    // blocks, so an ordinary pin test would miss this. In the next line a pawn stands on a5's side
    // of the rank instead of a rook line, and the same capture is legal.
    EXPECT_FALSE(legal("8/8/8/r1pPK3/8/8/8/k7 w - c6 0 1", "d5c6"));
    EXPECT_TRUE(legal("8/8/8/2pPK3/8/8/8/k7 w - c6 0 1", "d5c6"));
    Board board = test_board("8/8/8/r1pPK3/8/8/8/k7 w - c6 0 1");
    MoveList list;
    // The generated list has to reject the move too, not just the test of a single move.
    generate_legal(list, board);
    EXPECT_FALSE(movelist_contains(list, move_from_text("d5c6", board)));
}

TEST(Legal, KingMovesAndCastlingArrival) {
    const char* fen = "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1";
    EXPECT_FALSE(legal(fen, "e1g1")); // generated, but g1 is attacked
    EXPECT_TRUE(legal(fen, "e1c1"));
    const char* pawns = "4k3/8/8/8/8/4p3/3p4/4K3 w - - 0 1"; // in check by d2
    EXPECT_FALSE(legal(pawns, "e1d2"));                      // defended by e3
    // Black pawns attack toward rank 1: e3 covers d2 and f2, while d2 covers c1 and e1. That
    // leaves f1 free for the king.
    EXPECT_FALSE(legal(pawns, "e1f2"));
    EXPECT_TRUE(legal(pawns, "e1f1"));
}

TEST(Legal, PseudoLegalityOfRememberedMoves) {
    struct Case {
        const char* fen;
        const char* move;
        // In this table quiet is the narrower answer: it is true only where pseudo is true and the
        // move neither takes nor promotes, and castling counts as quiet. Castling onto an attacked
        // g1 is still pseudo-legal, since the arrival square is left to pseudo_move_is_legal,
        // whereas an attacked f1 already rules it out here.
        bool pseudo, quiet;
    } cases[] = {
        {StartFen, "g1f3", true, true},
        {StartFen, "e2e4", true, true},
        {StartFen, "e7e5", false, false}, // enemy man
        {StartFen, "a1a2", false, false}, // own man on the square
        {StartFen, "c1a3", false, false}, // through b2
        {StartFen, "e1e3", false, false},
        {StartFen, "e3e4", false, false}, // no man
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", true, false},
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5", false, false}, // double step from rank 3
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e4", true, true},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", true, false},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4f5", false, false}, // nothing to take
        {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", "e3e4", false, false}, // pawns do not take ahead
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", true, false},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true, true},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false, false}, // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", "e8c8", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", "a8a1", true, false},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        Move m = move_from_text(c.move, board);
        EXPECT_EQ(move_is_pseudo_legal(m, board), c.pseudo) << c.fen << " " << c.move;
        EXPECT_EQ(quiet_move_is_pseudo_legal(m, board), c.quiet) << c.fen << " " << c.move;
    }
    // A pawn move onto the back rank must carry a promotion kind.
    Board board = test_board("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    // Files and ranks count from 0, so (1, 6) is b7 and (1, 7) is b8. The squares are right for
    // the pawn, and only the missing promotion kind makes the move unacceptable.
    Move bare = move_make_squares(square_make(1, 6), square_make(1, 7), MoveNormal);
    EXPECT_FALSE(move_is_pseudo_legal(bare, board));
    EXPECT_FALSE(quiet_move_is_pseudo_legal(bare, board));
}

// Every normal encoding is pseudo-legal exactly when generation lists it,
// and quiet-pseudo-legal exactly when it is listed and takes nothing.
TEST(Legal, PseudoLegalityAgreesWithGeneration) {
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 1, [&](Board& b) {
            MoveList all;
            generate_all(all, b);
            // A normal move is just a pair of squares, 64 * 64 = 0x1000 values. The range includes
            // pairs with equal squares and the bare squares of castling or promotion moves, which
            // must be refused because the list holds them only with their kind set.
            for (Move m = 0; m < 0x1000; m++) {
                bool listed = movelist_contains(all, m);
                ASSERT_EQ(move_is_pseudo_legal(m, b), listed) << fen << " " << move_text(m);
                ASSERT_EQ(quiet_move_is_pseudo_legal(m, b), listed && !move_captures(m, b))
                    << fen << " " << move_text(m);
            }
            // The loop above never forms castling, en-passant or promotion encodings, so these are
            // taken from the generated list instead. Castling has no quiet assertion here because
            // it may rightly pass as quiet.
            for (int i = 0; i < all.size; i++) {
                Move m = all.move[i];
                if (move_kind(m) != MoveNormal) {
                    ASSERT_TRUE(move_is_pseudo_legal(m, b)) << move_text(m);
                }
                if (move_promotes(m) || move_takes_en_passant(m)) {
                    ASSERT_FALSE(quiet_move_is_pseudo_legal(m, b)) << move_text(m);
                }
            }
        });
    }
}

// The reference answer for the checking tests. move_make switches the side to move, so
// side_in_check then speaks of the mover's opponent. The move is taken back before returning,
// which lets callers go on through a list generated for the same board. It is also used on
// pseudo-legal moves that leave the own king attacked.
bool checks_after(Move m, Board& board) {
    UndoInfo undo;
    move_make(board, m, undo);
    bool check = side_in_check(board);
    move_unmake(board, m, undo);
    return check;
}

TEST(Legal, GivesCheckAgreesWithMaking) {
    int checks = 0;
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [&](Board& b) {
            MoveList list;
            generate_legal(list, b);
            for (int i = 0; i < list.size; i++) {
                Move m = list.move[i];
                bool expected = checks_after(m, b);
                ASSERT_EQ(move_gives_check(m, b), expected) << fen << " " << move_text(m);
                checks += expected;
            }
        });
    }
    // Without this floor the test could pass on trees that hold hardly any checks, where a
    // function that answers false every time would look right.
    EXPECT_GT(checks, 1000);
}

TEST(Legal, QuietChecksListDiscoveriesFirstAndOnce) {
    Board board = test_board("k7/8/8/8/N7/8/8/R6K w - - 0 1");
    MoveList list;
    generate_quiet_checks(list, board);
    // Every knight move opens the a-file for the rook on a1. The move to b6 also attacks a8
    // directly, so it qualifies both as a discovery and as a direct check and must still appear
    // once.
    EXPECT_EQ(list_texts(list), split_words("a4b2 a4c3 a4c5 a4b6"));
}

// Not in check: the quiet checks are generated moves that take nothing,
// promote to nothing and leave the opponent in check, each listed once, and
// every legal such move is among them. (A king step next to the enemy king
// "checks" but is illegal and need not be listed.)
TEST(Legal, QuietChecksAreAllQuietCheckingMoves) {
    // Positions for the rarer ways to give check: castling on either side with the rook arriving
    // on the king's file, a pawn step from c3 that opens the diagonal from a1 to e5, king steps
    // off the e-file, and a double step to e4 that attacks d5. In the last one the e2 pawn stays
    // on the rook's file when it advances, so its pushes must not be taken for discoveries.
    const char* extra[] = {
        "5k2/8/8/8/8/8/8/4K2R w K - 0 1",   "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",
        "8/8/8/4k3/8/2P5/8/B3K3 w - - 0 1", "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1",
        "8/8/8/3k4/8/8/4P3/4K3 w - - 0 1",  "4k3/8/8/8/8/8/4P3/4R1K1 w - - 0 1",
    };
    std::vector<const char*> fens(std::begin(walk_positions), std::end(walk_positions));
    fens.insert(fens.end(), std::begin(extra), std::end(extra));
    int checks = 0;
    for (const char* fen : fens) {
        Board board = test_board(fen);
        walk_tree(board, 2, [&](Board& b) {
            if (side_in_check(b)) return;
            MoveList all, quiet_checks;
            generate_all(all, b);
            std::vector<Move> expected, expected_legal;
            for (int i = 0; i < all.size; i++) {
                Move m = all.move[i];
                // The kind of move is tested before the trial make, while the board still shows
                // what stands on the target square.
                if (move_captures_or_promotes(m, b) || !checks_after(m, b)) continue;
                expected.push_back(m);
                if (pseudo_move_is_legal(m, b)) expected_legal.push_back(m);
            }
            Board before = b;
            generate_quiet_checks(quiet_checks, b);
            ASSERT_EQ(board_difference(b, before), "");
            std::vector<Move> got = list_moves(quiet_checks), got_legal;
            // Sorting is needed twice over: adjacent_find sees only neighbouring duplicates, and
            // includes requires both ranges in order.
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << fen;
            // The generator may leave out illegal checking moves, so its list only has to lie
            // within the expected one. The legal parts are compared for equality further down.
            ASSERT_TRUE(std::includes(expected.begin(), expected.end(), got.begin(), got.end()))
                << fen;
            // got is already sorted, so got_legal comes out sorted as well. expected_legal was
            // collected in generation order and still needs its own sort.
            for (Move m : got)
                if (pseudo_move_is_legal(m, b)) got_legal.push_back(m);
            std::sort(expected_legal.begin(), expected_legal.end());
            ASSERT_EQ(got_legal, expected_legal) << fen;
            checks += int(got_legal.size());
        });
    }
    EXPECT_GT(checks, 1000);
}

// The legal list is the set of generated moves whose making leaves the own
// king safe (castling never out of check); mate and stalemate follow it.
TEST(Legal, LegalListAndMateTestsAgreeWithMaking) {
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [&](Board& b) {
            bool check = side_in_check(b);
            MoveList all, legal_list;
            generate_all(all, b);
            std::vector<Move> expected;
            for (int i = 0; i < all.size; i++) {
                Move m = all.move[i];
                // position_is_legal sees only the position after the move, where the king has
                // already left the check. Castling out of check would therefore pass and has to be
                // excluded here.
                if (check && move_castles(m)) continue;
                UndoInfo undo;
                move_make(b, m, undo);
                if (position_is_legal(b)) expected.push_back(m);
                move_unmake(b, m, undo);
            }
            generate_legal(legal_list, b);
            std::vector<Move> got = list_moves(legal_list);
            // In check the legal moves may come in evasion order, which differs from that of
            // generate_all, so only the sorted sets are compared then.
            if (!check) {
                ASSERT_EQ(got, expected) << fen; // generation order kept
            }
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expected) << fen;
            ASSERT_EQ(side_is_mated(b), check && got.empty()) << fen;
            ASSERT_EQ(side_is_stalemated(b), !check && got.empty()) << fen;
        });
    }
}

TEST(Legal, MateAndStalemate) {
    struct Case {
        const char* fen;
        bool mated, stalemated;
    } cases[] = {
        {StartFen, false, false},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true, false},
        {"8/8/8/8/8/6q1/5k2/7K w - - 0 1", false, true},
        {"8/8/8/8/5k2/8/6q1/7K w - - 0 1", false, false}, // in check, takes the queen
        {"8/8/8/8/8/5k2/6q1/7K w - - 0 1", true, false},  // the queen is defended
        {"k7/R7/8/8/8/8/8/7K b - - 0 1", false, false},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true, false},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", false, true},
        {"8/7R/k7/7R/3Pp3/8/8/1R3Q1K b - d3 0 1", false, false}, // en passant blocks
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        MoveList list;
        generate_legal(list, board);
        EXPECT_EQ(side_is_mated(board), c.mated) << c.fen;
        EXPECT_EQ(side_is_stalemated(board), c.stalemated) << c.fen;
        // An empty legal list must mean mate or stalemate, and nothing else may. In the last row
        // the queen on f1 checks along the diagonal to a6, and the only reply is e4d3, which takes
        // the pawn on d4 and lands on the line. A mate test that forgot en passant would report
        // mate there.
        EXPECT_EQ(list.size == 0, c.mated || c.stalemated) << c.fen;
    }
}

} // namespace

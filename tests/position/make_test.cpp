// Making and unmaking moves and null moves: the fields each move changes,
// and that unmaking restores every field.
#include <gtest/gtest.h>

#include <cstring>

#include "position/keys.h"
#include "position/piece_values.h"
#include "test_util.h"
#include "tree_walk.h"

namespace {

// Fills the piece-square table with arbitrary values for the test, so that
// the incremental sums are checked against non-zero entries.
class Make : public ::testing::Test {
  protected:
    // The table is global, so its contents are saved before they are overwritten and TearDown puts
    // them back. The fill starts from a fixed number, which gives each run the same entries and
    // makes a failure repeatable.
    void SetUp() override {
        test_engine_setup();
        std::memcpy(saved_, piece_square_table, sizeof saved_);
        uint32_t x = 12345;
        for (auto& row : piece_square_table)
            for (PieceSquareEntry& e : row) {
                // Unsigned arithmetic wraps around on overflow, which this sequence relies on.
                x = x * 1103515245 + 12345;
                // The remainder is 0 to 200, so the entry lies between -100 and 100. The cast
                // comes before the subtraction to keep it signed: a remainder of 0 gives -100. The
                // two fields draw on different bits of x, so that mixing up opening and endgame
                // sums would show.
                e.opening = int16_t((x >> 16) % 201) - 100;
                e.endgame = int16_t((x >> 8) % 201) - 100;
            }
    }
    // The framework runs this even after a failed assertion in the test body, so later tests in
    // the same process get the saved table back.
    void TearDown() override { std::memcpy(piece_square_table, saved_, sizeof saved_); }

    // Makes a move given as text and checks the board's consistency.
    static void make(Board& board, const char* text, UndoInfo& undo) {
        Move m = move_from_text(text, board);
        // A failed ASSERT leaves only this helper, not the calling test. It keeps a move that
        // could not be parsed from reaching move_make.
        ASSERT_NE(m, MoveNone) << text;
        move_make(board, m, undo);
        ASSERT_TRUE(board_is_ok(board)) << text;
    }

  private:
    PieceSquareTable saved_;
};

TEST_F(Make, DoubleStepFromTheInitialPosition) {
    Board board = test_board(StartFen);
    Board before = board;
    UndoInfo undo;
    Move m = move_from_text("e2e4", board);
    move_make(board, m, undo);
    EXPECT_EQ(board.side, Black);
    EXPECT_EQ(board.en_passant_square, SquareNone); // no black pawn beside e4
    EXPECT_EQ(board.halfmove_clock, 0);
    EXPECT_EQ(board.history_count, 1);
    // The history receives the key of the position being left, not of the one reached, and the
    // count then points past it.
    EXPECT_EQ(board.key_history[0], before.key);
    // The same number as in the book key test after e2e4, reached here by incremental update
    // instead of by reading a FEN.
    EXPECT_EQ(board.key, 0x823C9B50FD114196ull);
    EXPECT_TRUE(board_is_ok(board));
    move_unmake(board, m, undo);
    EXPECT_EQ(board_difference(board, before), "");
}

TEST_F(Make, EnPassantSquareOnlyBesideAnEnemyPawn) {
    Board board = test_board("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    UndoInfo undo1, undo2, undo3;
    make(board, "e2e4", undo1);
    EXPECT_EQ(board.en_passant_square, square_make(4, 2));
    // Combining the old and new keys with XOR cancels all that did not change. What remains is the
    // side to move, the pawn leaving e2 and arriving on e4, and the new en-passant square.
    EXPECT_EQ(board.key ^ undo1.state.key,
              zobrist_random[KeySideIndex] ^ key_piece(WhitePawn, square_make(4, 1)) ^
                  key_piece(WhitePawn, square_make(4, 3)) ^ zobrist_random[776]);
    Board with_ep = board;
    // Passing gives up the en-passant right, so its term must leave the key as well. The clock
    // stays at 0 here, while the king move further down raises it to 1. The null move is undone
    // first because that move has to start from the position with the right intact.
    null_move_make(board, undo2);
    EXPECT_EQ(board.en_passant_square, SquareNone);
    EXPECT_EQ(board.key, key_compute(board));
    EXPECT_EQ(board.halfmove_clock, 0);
    null_move_unmake(board, undo2);
    EXPECT_EQ(board_difference(board, with_ep), "");
    make(board, "e8d8", undo3); // any move clears it (board_is_ok checks the key)
    EXPECT_EQ(board.en_passant_square, SquareNone);
    EXPECT_EQ(board.halfmove_clock, 1);
}

TEST_F(Make, CastlingRights) {
    struct Case {
        const char* fen;
        const char* move;
        // The rights left after the move. Both ends of a move count: h1h8 leaves h1 and lands on
        // h8, which clears the kingside right of each colour and keeps WQ | BQ.
        int flags;
    };
    const int WK = CastleWhiteKingside, WQ = CastleWhiteQueenside, BK = CastleBlackKingside,
              BQ = CastleBlackQueenside;
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", BK | BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", BK | BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", BK | BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", WK | BK | BQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", WQ | BQ}, // rook moves, rook is taken
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h7", WK | WQ | BQ},
        {"r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq - 0 1", "b2h8", WK | WQ | BQ}, // a capture on h8
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", WK | WQ},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", WK | BK},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        UndoInfo undo;
        make(board, c.move, undo);
        EXPECT_EQ(board.castle_flags, c.flags) << c.fen << " " << c.move;
    }
    Board board = test_board("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    UndoInfo undo;
    make(board, "e1g1", undo);
    EXPECT_EQ(board.squares[G1], WhiteKing);
    EXPECT_EQ(board.squares[F1], WhiteRook);
    EXPECT_EQ(board.squares[H1], Empty);
    EXPECT_EQ(board.halfmove_clock, 1);
    // Reusing undo overwrites the record of the first castling, so that move can no longer be
    // taken back. The test only plays forward.
    make(board, "e8c8", undo);
    EXPECT_EQ(board.squares[C8], BlackKing);
    EXPECT_EQ(board.squares[D8], BlackRook);
    EXPECT_EQ(board.squares[A8], Empty);
}

TEST_F(Make, EnPassantCaptureTakesThePawnBeside) {
    Board board = test_board("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
    Board before = board;
    UndoInfo undo;
    Move m = move_from_text("d5e6", board);
    ASSERT_TRUE(move_takes_en_passant(m));
    move_make(board, m, undo);
    EXPECT_TRUE(board_is_ok(board));
    EXPECT_TRUE(undo.taken);
    // The pawn taken stands on e5, while the capturing pawn lands on e6. Unmaking therefore needs
    // the square stored apart from the move's target.
    EXPECT_EQ(undo.taken_square, square_make(4, 4));
    EXPECT_EQ(undo.taken_piece, BlackPawn);
    EXPECT_EQ(board.squares[square_make(4, 4)], Empty);
    EXPECT_EQ(board.pawn_count[Black], 0);
    move_unmake(board, m, undo);
    EXPECT_EQ(board_difference(board, before), "");
}

TEST_F(Make, PromotionJoinsThePieceListByKind) {
    // King, queen, two rooks, a knight; the new man goes behind its kind.
    struct Case {
        const char* move;
        const char* list; // piece_list[White] afterwards
    } cases[] = {
        {"b7b8n", "e1 d1 a1 h1 b1 b8"}, {"b7b8b", "e1 d1 a1 h1 b8 b1"},
        {"b7b8r", "e1 d1 a1 h1 b8 b1"}, {"b7b8q", "e1 d1 b8 a1 h1 b1"},
        {"b7c8q", "e1 d1 c8 a1 h1 b1"},
    };
    for (const Case& c : cases) {
        Board board = test_board("2r1k3/1P6/8/8/8/8/P7/RN1QK2R w - - 0 1");
        Board before = board;
        UndoInfo undo;
        Move m = move_from_text(c.move, board);
        move_make(board, m, undo);
        ASSERT_TRUE(board_is_ok(board)) << c.move;
        std::string list;
        // The list has no length of its own here: SquareNone marks its end.
        for (const int* p = board.piece_list[White]; *p != SquareNone; p++) {
            if (!list.empty()) list += ' ';
            // A move from a square to itself prints the square twice, so the first two characters
            // are its name: e1e1 gives e1.
            list += move_text(move_make_squares(*p, *p, 0)).substr(0, 2);
        }
        EXPECT_EQ(list, c.list) << c.move;
        move_unmake(board, m, undo);
        EXPECT_EQ(board_difference(board, before), "") << c.move;
    }
}

// At every node of the trees, every pseudo-legal move (legal or not) leaves
// a consistent board whose keys and sums equal the from-scratch values, and
// unmaking gives back the node exactly; so does a null move. The key
// predicted before an ordinary move is the one the make gives.
TEST_F(Make, EveryMoveOfATreeIsUndoneExactly) {
    int moves = 0;
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [&](Board& b) {
            Board node = b;
            MoveList list;
            Checkers checkers;
            checkers_find(b, checkers);
            // Both generators may list moves that leave the own king attacked. These are made and
            // unmade too, so the board code has to cope with them.
            if (checkers.count > 0)
                generate_pseudo_evasions(list, b, checkers);
            else
                generate_all(list, b);
            for (int i = 0; i < list.size; i++) {
                Move m = list.move[i];
                // The prediction has to be taken while the board still stands before the move.
                const HashKey predicted = key_after(b, m);
                UndoInfo undo;
                move_make(b, m, undo);
                ASSERT_TRUE(board_is_ok(b)) << fen << " " << move_text(m);
                ASSERT_EQ(b.key_history[b.history_count - 1], node.key);
                // The prediction is compared only for normal moves that set no en-passant square;
                // castling, promotions, en-passant captures and such double steps are left out.
                if (move_kind(m) == MoveNormal && b.en_passant_square == SquareNone) {
                    ASSERT_EQ(predicted, b.key) << fen << " " << move_text(m);
                }
                move_unmake(b, m, undo);
                // Exact restoration also matters to the loop itself, since the remaining moves of
                // the list were generated for this node.
                ASSERT_EQ(board_difference(b, node), "") << fen << " " << move_text(m);
                moves++;
            }
            // Passing while in check would leave the king to be taken, so null moves are tried
            // only when there is no checker.
            if (checkers.count == 0) {
                UndoInfo undo;
                null_move_make(b, undo);
                ASSERT_TRUE(board_is_ok(b)) << fen << " null";
                null_move_unmake(b, undo);
                ASSERT_EQ(board_difference(b, node), "") << fen << " null";
            }
        });
    }
    EXPECT_GT(moves, 50000);
}

} // namespace

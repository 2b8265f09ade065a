// Generation order, promotion groups, en passant, castling conditions,
// evasions and the list operations.
#include <gtest/gtest.h>

#include "test_util.h"
#include "tree_walk.h"

namespace {

using Texts = std::vector<std::string>;

Texts words(const char* text) {
    return split_words(text);
}

TEST(Movegen, InitialPositionOrder) {
    Board board = test_board(StartFen);
    const Texts expected = words("b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 "
                                 "e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4");
    MoveList list;
    generate_all(list, board);
    EXPECT_EQ(list_texts(list), expected);
    generate_quiets(list, board);
    EXPECT_EQ(list_texts(list), expected);
    generate_captures(list, board);
    EXPECT_EQ(list.size, 0);
}

// Pieces in list order (king, queen, rooks, bishops, knights), each ray's
// quiet moves followed by its capture, then pawns, en passant, castling.
TEST(Movegen, AllFollowsListsAndDirections) {
    Board board = test_board("4k3/8/8/8/3p4/8/1P6/R3K1N1 w Q - 0 1");
    MoveList list;
    generate_all(list, board);
    EXPECT_EQ(list_texts(list),
              words("e1d1 e1f1 e1d2 e1e2 e1f2 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 "
                    "g1e2 g1f3 g1h3 b2b3 b2b4 e1c1"));
}

TEST(Movegen, PromotionGroupsCaptureTowardAFirst) {
    MoveList list;
    Board board = test_board("r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    generate_captures(list, board);
    EXPECT_EQ(list_texts(list), words("b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b "
                                      "b7b8q b7b8n b7b8r b7b8b"));
    board = test_board("rbn1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    generate_captures(list, board);
    EXPECT_EQ(list_texts(list), words("b7a8q b7a8n b7a8r b7a8b b7c8q b7c8n b7c8r b7c8b"));

    // Black: toward the a-file (-17) first, then -15, then the push.
    board = test_board("4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1");
    generate_all(list, board);
    Texts texts = list_texts(list);
    Texts pawn(texts.end() - 12, texts.end());
    EXPECT_EQ(pawn, words("b2a1q b2a1n b2a1r b2a1b b2c1q b2c1n b2c1r b2c1b "
                          "b2b1q b2b1n b2b1r b2b1b"));
    generate_quiets(list, board); // the promoting push is not a quiet move
    for (const std::string& t : list_texts(list)) EXPECT_NE(t.substr(0, 2), "b2") << t;
}

TEST(Movegen, EnPassantFromTheHFileSideFirst) {
    Board board = test_board("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1");
    MoveList list;
    generate_captures(list, board);
    ASSERT_EQ(list_texts(list), words("f5e6 d5e6"));
    EXPECT_TRUE(move_takes_en_passant(list.move[0]) && move_takes_en_passant(list.move[1]));
    generate_all(list, board);
    EXPECT_EQ(move_text(list.move[list.size - 2]), "f5e6");
    EXPECT_EQ(move_text(list.move[list.size - 1]), "d5e6");
}

// Only the passage square is tested when castling is generated.
TEST(Movegen, CastlingConditions) {
    struct Case {
        const char* fen;
        bool kingside, queenside;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true}, // f1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false}, // d1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true}, // b1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true}, // g1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true}, // c1 attacked
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", false, true},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        MoveList list;
        generate_quiets(list, board);
        int rank = board.side == White ? 0 : 7;
        Move short_castle =
            move_make_squares(square_make(4, rank), square_make(6, rank), MoveCastle);
        Move long_castle =
            move_make_squares(square_make(4, rank), square_make(2, rank), MoveCastle);
        EXPECT_EQ(movelist_contains(list, short_castle), c.kingside) << c.fen;
        EXPECT_EQ(movelist_contains(list, long_castle), c.queenside) << c.fen;
        if (c.kingside && c.queenside) { // king side first, at the end of the list
            EXPECT_EQ(list.move[list.size - 1], uint16_t(long_castle)) << c.fen;
        }
    }
}

TEST(Movegen, DoubleCheckGivesKingMovesOnly) {
    Board board = test_board("4r1k1/8/8/8/8/3n4/8/R3K2R w KQ - 0 1");
    Checkers checkers;
    checkers_find(board, checkers);
    ASSERT_EQ(checkers.count, 2);
    MoveList list;
    generate_pseudo_evasions(list, board, checkers);
    ASSERT_GT(list.size, 0);
    for (int i = 0; i < list.size; i++) EXPECT_EQ(move_from(list.move[i]), E1);
}

TEST(Movegen, KnightCheckHasNoInterpositions) {
    // The rook could reach squares near the king, but a knight check has no
    // line to block.
    Board board = test_board("4k3/8/8/8/8/5n2/4B3/R3K3 w - - 0 1");
    Checkers checkers;
    checkers_find(board, checkers);
    MoveList list;
    generate_pseudo_evasions(list, board, checkers);
    for (int i = 0; i < list.size; i++) {
        Move m = list.move[i];
        EXPECT_TRUE(move_from(m) == E1 || move_to(m) == checkers.square[0]) << move_text(m);
    }
    EXPECT_TRUE(movelist_contains(list, move_from_text("e2f3", board)));
}

TEST(Movegen, KingNeverStepsAwayAlongTheCheckingLine) {
    Board board = test_board("4k3/4r3/8/8/4K3/8/8/8 w - - 0 1");
    Move away = move_from_text("e4e3", board);
    // With the king still on e4 the square looks free.
    EXPECT_FALSE(square_attacked_by(board, square_make(4, 2), Black));
    Checkers checkers;
    checkers_find(board, checkers);
    MoveList list;
    generate_pseudo_evasions(list, board, checkers);
    EXPECT_FALSE(movelist_contains(list, away));
    EXPECT_EQ(list_texts(list), words("e4d3 e4f3 e4d4 e4f4 e4d5 e4e5 e4f5"));
    generate_legal_evasions(list, board, checkers);
    EXPECT_FALSE(movelist_contains(list, away));
}

TEST(Movegen, EvasionOrder) {
    // King steps, captures of the checker, then per square of the line from
    // the king outward a pawn block (single or double step) before pieces.
    Board board = test_board("4k3/8/8/b7/8/5N2/1PP5/R2NK3 w - - 0 1");
    Checkers checkers;
    checkers_find(board, checkers);
    ASSERT_EQ(checkers.count, 1);
    MoveList list;
    generate_pseudo_evasions(list, board, checkers);
    EXPECT_EQ(list_texts(list), words("e1f1 e1d2 e1e2 e1f2 a1a5 f3d2 c2c3 d1c3 b2b4"));
}

// In check, the legal evasions are the pseudo-legal ones that pass the
// legality test, in the same order.
TEST(Movegen, LegalEvasionsArePseudoEvasionsThatAreLegal) {
    int checked = 0;
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 3, [&](Board& b) {
            Checkers checkers;
            checkers_find(b, checkers);
            if (checkers.count == 0) return;
            checked++;
            MoveList pseudo, legal;
            generate_pseudo_evasions(pseudo, b, checkers);
            generate_legal_evasions(legal, b, checkers);
            std::vector<Move> filtered;
            for (int i = 0; i < pseudo.size; i++)
                if (pseudo_move_is_legal(pseudo.move[i], b)) filtered.push_back(pseudo.move[i]);
            ASSERT_EQ(list_moves(legal), filtered) << fen;
            ASSERT_EQ(legal_evasion_exists(b, checkers), legal.size > 0) << fen;
        });
    }
    EXPECT_GT(checked, 1000);
}

TEST(MoveList, SortIsStableAndNonIncreasing) {
    MoveList list;
    movelist_clear(list);
    const int16_t values[] = {3, 7, 3, 9};
    for (int i = 0; i < 4; i++) {
        movelist_add(list, 100 + i);
        list.value[i] = values[i];
    }
    movelist_sort(list);
    EXPECT_EQ(list_moves(list), (std::vector<Move>{103, 101, 100, 102}));
    EXPECT_EQ(std::vector<int16_t>(list.value, list.value + 4), (std::vector<int16_t>{9, 7, 3, 3}));

    // Order values put any list into ascending from, to, promotion order.
    Board board = test_board("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    generate_all(list, board);
    movelist_set_order_values(list);
    movelist_sort(list);
    for (int i = 1; i < list.size; i++)
        EXPECT_LT(move_sort_key(list.move[i - 1]), move_sort_key(list.move[i]));
    EXPECT_EQ(move_text(list.move[list.size - 4]), "b7b8n"); // knight, bishop, rook, queen
    EXPECT_EQ(move_text(list.move[list.size - 1]), "b7b8q");
}

bool is_capture(Move m, Board& board) {
    return move_captures(m, board);
}

TEST(MoveList, RemoveCopyFilter) {
    Board board =
        test_board("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    MoveList all, copy;
    generate_all(all, board);
    for (int i = 0; i < all.size; i++) all.value[i] = int16_t(i);
    movelist_copy(copy, all);
    EXPECT_EQ(list_moves(copy), list_moves(all));
    EXPECT_EQ(copy.value[all.size - 1], all.size - 1);

    movelist_remove(copy, 0);
    EXPECT_EQ(copy.size, all.size - 1);
    EXPECT_EQ(copy.move[0], all.move[1]);
    EXPECT_EQ(copy.value[0], 1);

    MoveList captures;
    generate_captures(captures, board);
    movelist_copy(copy, all);
    movelist_filter(copy, board, is_capture, true);
    EXPECT_EQ(list_moves(copy), list_moves(captures)); // no promotions or en passant here
    for (int i = 1; i < copy.size; i++) EXPECT_LT(copy.value[i - 1], copy.value[i]);
    movelist_copy(copy, all);
    movelist_filter(copy, board, is_capture, false);
    EXPECT_EQ(copy.size + captures.size, all.size);
    EXPECT_FALSE(movelist_contains(copy, captures.move[0]));
}

} // namespace

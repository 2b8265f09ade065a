// SAN written and read over the engine's board: every legal move of the
// perft positions and of the positions after them reads back as itself,
// and the forms real files hold name the right move.
#include <gtest/gtest.h>

#include <string>

#include "position/legal.h"
#include "position/make.h"
#include "review/fen.h"
#include "review/san.h"
#include "test_util.h"

namespace {

// Holds the SAN writer and reader to each other, then pins both to fixed texts, since a round trip
// alone would pass if they agreed on a wrong form. round_trip walks one shared board by making and
// unmaking moves; the fixed cases use coordinate text as the reference. The FEN tests check which
// texts are accepted and that an accepted one is written back unchanged.
const char* const PerftFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

// Every legal move's SAN names that move and no other, to the given depth.
void round_trip(Board& board, int depth, int& moves) {
    MoveList legal;
    generate_legal(legal, board);
    for (int i = 0; i < legal.size; i++) {
        const Move m = legal.move[i];
        const std::string san = san_of(board, m);
        // A failed assertion leaves only this call. The caller goes on to its move_unmake, so the
        // shared board is still restored.
        ASSERT_EQ(san_read(board, san.c_str()), m) << fen_of(board, 1) << " " << san;
        moves++;
        if (depth > 1) {
            UndoInfo undo;
            move_make(board, m, undo);
            round_trip(board, depth - 1, moves);
            // Needs the same move and undo record as the make above; otherwise the next move in
            // the list would be tried on the wrong position.
            move_unmake(board, m, undo);
        }
    }
}

Move named(Board& board, const char* text) {
    return san_read(board, text);
}

std::string san(Board& board, const char* coordinates) {
    return san_of(board, text_move(board, coordinates));
}

} // namespace

TEST(ReviewSan, EveryLegalMoveReadsBackAsItself) {
    int moves = 0;
    for (const char* fen : PerftFens) {
        Board board = test_board(fen);
        round_trip(board, 2, moves);
    }
    // Moves at both depths count: the starting position alone adds 20 and 400. The floor keeps the
    // test from passing on empty move lists.
    EXPECT_GT(moves, 6000);
}

TEST(ReviewSan, WrittenForms) {
    Board kiwipete = test_board(PerftFens[1]);
    EXPECT_EQ(san(kiwipete, "e1g1"), "O-O");
    EXPECT_EQ(san(kiwipete, "e1c1"), "O-O-O");
    EXPECT_EQ(san(kiwipete, "e5f7"), "Nxf7");
    EXPECT_EQ(san(kiwipete, "c3b5"), "Nb5");
    // A pawn capture names its file even when no other pawn could make it.
    EXPECT_EQ(san(kiwipete, "d5e6"), "dxe6");
    // Knights on b1 and f3 both reach d2; rooks on a1 and e1 both f1-ward.
    Board two = test_board("4k3/8/8/8/8/5N2/8/RN2K2R w - - 0 1");
    EXPECT_EQ(san(two, "b1d2"), "Nbd2");
    EXPECT_EQ(san(two, "f3d2"), "Nfd2");
    Board ranks = test_board("4k3/8/8/R7/8/8/8/R3K3 w - - 0 1");
    // Both rooks stand on the a-file, so the file would not tell them apart and the rank is
    // written.
    EXPECT_EQ(san(ranks, "a1a3"), "R1a3");
    Board three = test_board("8/7k/8/8/8/Q7/8/Q1Q4K w - - 0 1");
    // The a1 queen shares its file with a3 and its rank with c1, so it needs the full square. The
    // c1 queen is alone on its file and the a3 queen alone on its rank, so one character is enough
    // for each.
    EXPECT_EQ(san(three, "a1b2"), "Qa1b2");
    EXPECT_EQ(san(three, "c1b2"), "Qcb2");
    EXPECT_EQ(san(three, "a3b2"), "Q3b2");
    Board promote = test_board("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    // The new queen on d8 checks along the open rank to h8, hence the "+"; the knight on e8 in the
    // next case gives none.
    EXPECT_EQ(san(promote, "e7d8q"), "exd8=Q+");
    EXPECT_EQ(san(promote, "e7e8n"), "e8=N");
    Board ep = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // The target square is empty, yet en passant is written as a capture.
    EXPECT_EQ(san(ep, "e5d6"), "exd6");
    Board mate = test_board("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2");
    EXPECT_EQ(san(mate, "d8h4"), "Qh4#");
}

TEST(ReviewSan, ReadForms) {
    Board start = test_board(StartFen);
    EXPECT_EQ(named(start, "Nf3"), text_move(start, "g1f3"));
    EXPECT_EQ(named(start, "Ng1f3"), text_move(start, "g1f3"));
    EXPECT_EQ(named(start, "Ng1-f3"), text_move(start, "g1f3"));
    EXPECT_EQ(named(start, "e4!?"), text_move(start, "e2e4"));
    EXPECT_EQ(named(start, "e2e4"), text_move(start, "e2e4"));
    EXPECT_EQ(named(start, "e2-e4"), text_move(start, "e2e4"));
    // Moves that are well formed but illegal here and texts that are no move at all get the same
    // answer. A lower-case n is not read as a knight.
    for (const char* bad : {"e5", "Nf4", "Ke2", "O-O", "exd5", "Bb5", "", "Z0", "--", "nf3"})
        EXPECT_EQ(named(start, bad), MoveNone) << bad;
    Board castles = test_board("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_EQ(named(castles, "0-0"), text_move(castles, "e1g1"));
    EXPECT_EQ(named(castles, "O-O-O+"), text_move(castles, "e1c1"));
    // King onto its own rook is accepted as castling to that side.
    EXPECT_EQ(named(castles, "e1h1"), text_move(castles, "e1g1"));
    Board promote = test_board("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(named(promote, "exd8=Q+"), text_move(promote, "e7d8q"));
    // The "=" before the promotion piece may be missing.
    EXPECT_EQ(named(promote, "exd8Q"), text_move(promote, "e7d8q"));
    EXPECT_EQ(named(promote, "e8=N"), text_move(promote, "e7e8n"));
    EXPECT_EQ(named(promote, "e8"), MoveNone); // which piece?
    Board ep = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_EQ(named(ep, "exd6e.p."), text_move(ep, "e5d6"));
    Board two = test_board("4k3/8/8/8/8/5N2/8/RN2K2R w - - 0 1");
    EXPECT_EQ(named(two, "Nd2"), MoveNone); // ambiguous
}

TEST(ReviewFen, ProblemsAndText) {
    EXPECT_EQ(fen_problem(StartFen), nullptr);
    EXPECT_EQ(fen_problem("8/8/8/4k3/8/8/4PK2/8 w - - 0 1"), nullptr);
    // The two move counters may be left out.
    EXPECT_EQ(fen_problem("8/8/8/4k3/8/8/4PK2/8 w - -"), nullptr);
    // Each text breaks one rule, among them a rank of seven squares, castling letters out of
    // order, an en passant square on rank 3 with White to move, a pawn on the first rank, and a
    // black king in check when it is White's turn.
    for (const char* bad : {"", "8/8/8/8/8/8/8/8 w - - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
                            "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w QK - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
                            "4k3/8/8/8/8/8/8/4K2P w - - 0 1", "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
                            "4k3/8/8/8/8/8/8/4KK2 w - - 0 1"})
        EXPECT_NE(fen_problem(bad), nullptr) << bad;
    Board board = test_board("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 12 40");
    // The fullmove number is passed in by the caller, whereas the halfmove count of 12 comes from
    // the board.
    EXPECT_EQ(fen_of(board, 40), "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 12 40");
    EXPECT_EQ(fen_fullmove("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 12 40"), 40);
}

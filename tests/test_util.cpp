/*
 * Gives the tests access to engine state and turns text into boards and moves. Board building runs
 * the one-time set-up first, so a test that starts from a FEN need not call it. The mirror is made
 * by writing a new FEN and parsing it again, so it passes the same check as a handwritten one.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/option.h"
#include "protocol/option_change.h"
#include "protocol/report.h"
#include "protocol/uci.h"
#include "search/thread.h"

void test_engine_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine_tables_init();
    engine_init();
}

EvalCaches& test_eval_caches() {
    return thread_context[0].eval;
}

void test_send_best_move() {
    send_best_move();
}

int test_pv_line_value(int k) {
    return pv_lines[k].value;
}

std::string test_pv_line_text(int k) {
    return pv_lines[k].pv;
}

void test_options_apply() {
    options_apply("");
}

// The value must be stored first, as options_apply is given only the name.
void test_option_set(const char* name, const char* value) {
    option_set(name, value);
    options_apply(name);
}

Board test_board(const char* fen) {
    test_engine_setup();
    Board board;
    // EXPECT does not stop the test: after a bad FEN the board is still returned.
    EXPECT_TRUE(board_from_fen(board, fen)) << fen;
    return board;
}

Board test_mirror(const Board& board) {
    static const char letters[] = "PpNnBbRrQqKk";
    std::string fen;
    for (int rank = 0; rank < 8; rank++) { // White's first rank becomes the eighth
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int p12 = piece12_from_code[board.squares[square_make(file, rank)]];
            if (p12 < 0) {
                empty++;
                continue;
            }
            if (empty) fen += char('0' + empty), empty = 0;
            // Letters lie in White, Black pairs, so flipping the lowest bit swaps the colour: 0
            // 'P' becomes 1 'p'.
            fen += letters[p12 ^ 1];
        }
        if (empty) fen += char('0' + empty);
        if (rank < 7) fen += '/';
    }
    fen += board.side == White ? " b " : " w ";
    std::string castling;
    if (board.castle_flags & CastleBlackKingside) castling += 'K';
    if (board.castle_flags & CastleBlackQueenside) castling += 'Q';
    if (board.castle_flags & CastleWhiteKingside) castling += 'k';
    if (board.castle_flags & CastleWhiteQueenside) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    if (board.en_passant_square != SquareNone) {
        int sq = board.en_passant_square;
        fen += ' ';
        fen += char('a' + square_column(sq) - 4);
        // Rows are stored with an offset of 4: e3 has row 6, giving '1' + 5, so e6.
        fen += char('1' + (7 - (square_row(sq) - 4)));
    } else {
        fen += " -";
    }
    fen += " " + std::to_string(board.halfmove_clock) + " 1";
    return test_board(fen.c_str());
}

Move text_move(const Board& board, const char* text) {
    Move m = move_from_text(text, board);
    EXPECT_NE(m, MoveNone) << text;
    return m;
}

std::string mirror_text(const char* text) {
    std::string s = text;
    // Only the rank digits change: "e2e4" gives "e7e5", and a promotion letter stays.
    s[1] = char('1' + '8' - s[1]);
    s[3] = char('1' + '8' - s[3]);
    return s;
}

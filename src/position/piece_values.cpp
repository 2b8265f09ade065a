// The piece values, the storage of the piece-square table and the board's
// sums over it.
#include "position/piece_values.h"

#include "position/board.h"

int piece_value[256];
PieceSquareTable piece_square_table;

void piece_value_init() {
    for (int code = 0; code < 256; code++) piece_value[code] = -1;
    piece_value[Empty] = piece_value[Edge] = 0;
    piece_value[WhitePawn] = piece_value[BlackPawn] = PawnValue;
    piece_value[WhiteKnight] = piece_value[BlackKnight] = KnightValue;
    piece_value[WhiteBishop] = piece_value[BlackBishop] = BishopValue;
    piece_value[WhiteRook] = piece_value[BlackRook] = RookValue;
    piece_value[WhiteQueen] = piece_value[BlackQueen] = QueenValue;
    piece_value[WhiteKing] = piece_value[BlackKing] = KingValue;
}

namespace {

// Sum over every man of one half of its piece-square entry.
int psq_sum(const Board& board, int16_t PieceSquareEntry::*half) {
    int sum = 0;
    for (int i = 0; i < 64; i++) {
        int p12 = piece12_from_code[board.squares[mailbox_from64[i]]];
        if (p12 >= 0) sum += piece_square_table[p12][i].*half;
    }
    return sum;
}

} // namespace

int opening_psq_compute(const Board& board) {
    return psq_sum(board, &PieceSquareEntry::opening);
}

int endgame_psq_compute(const Board& board) {
    return psq_sum(board, &PieceSquareEntry::endgame);
}

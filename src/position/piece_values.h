// The values that making and unmaking moves read: the piece values, and the
// piece-square table whose sums the board keeps (built by the evaluation
// from its weights, written only while no search runs).
#pragma once

#include <cstdint>

#include "position/board.h"

// The value of each kind of man.
constexpr int PawnValue = 100;
constexpr int KnightValue = 325;
constexpr int BishopValue = 325;
constexpr int RookValue = 500;
constexpr int QueenValue = 1000;
constexpr int KingValue = 10000;

// By piece code: the values above; 0 for an empty or edge square.
extern int piece_value[256];
void piece_value_init();

struct PieceSquareEntry {
    int16_t opening;
    int16_t endgame;
};
// [piece12][square64], White's point of view (Black's rows are negated).
using PieceSquareTable = PieceSquareEntry[Piece12Count][64];
extern PieceSquareTable piece_square_table;

// The board's sums over every man of the two halves of its entry, as the
// board keeps them: taken at its set-up and after the table is rebuilt.
int opening_psq_compute(const Board& board);
int endgame_psq_compute(const Board& board);

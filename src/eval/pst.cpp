// The piece-square table, built from the weights, and its override for
// king, bishop and knight against king. Written only while no search runs.
#include "eval/pst.h"

#include <cstring>
#include <initializer_list>

namespace {

const int pawn_file[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
const int knight_line[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
const int knight_rank[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
const int bishop_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
const int rook_file[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
const int queen_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
const int king_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
const int king_file[8] = {3, 4, 2, 0, 0, 2, 4, 3};
const int king_rank[8] = {1, 0, -2, -3, -4, -5, -6, -7};

// Lone-king table for a bishop on dark squares: 0 on the a8-h1 diagonal,
// 13 in the dark corners a1 and h8. Rank 1 first.
const int dark_corner[64] = {
    13, 9, 6, 4, 3, 2, 1, 0, 9, 6, 4, 3, 2, 1, 0, 1, 6, 4, 3, 2,  1, 0,
    1,  2, 4, 3, 2, 1, 0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 4, 2, 1,  0, 1,
    2,  3, 4, 6, 1, 0, 1, 2, 3, 4, 6, 9, 0, 1, 2, 3, 4, 6, 9, 13,
};

constexpr int sq64(int file, int rank) {
    return rank * 8 + file;
}

void row_scale(PieceSquareEntry* row, int weight) {
    for (int s = 0; s < 64; s++) {
        row[s].opening = int16_t(row[s].opening * weight / 256);
        row[s].endgame = int16_t(row[s].endgame * weight / 256);
    }
}

void add(PieceSquareEntry& entry, int opening, int endgame) {
    entry.opening = int16_t(entry.opening + opening);
    entry.endgame = int16_t(entry.endgame + endgame);
}

void pawn_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) add(row[s], 5 * pawn_file[s % 8], 0);
    for (int file = 3; file <= 4; file++) {
        add(row[sq64(file, 2)], 10, 0);
        add(row[sq64(file, 3)], 20, 0);
        add(row[sq64(file, 4)], 10, 0);
    }
    row_scale(row, weight_pawn_structure);
}

void knight_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) {
        int f = s % 8, r = s / 8;
        int centre = 5 * knight_line[f] + 5 * knight_line[r];
        add(row[s], centre + 5 * knight_rank[r], centre);
    }
    add(row[sq64(0, 7)], -100, 0);
    add(row[sq64(7, 7)], -100, 0);
    row_scale(row, weight_piece_square);
}

void bishop_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) {
        int f = s % 8, r = s / 8;
        add(row[s], 2 * bishop_line[f] + 2 * bishop_line[r],
            3 * bishop_line[f] + 3 * bishop_line[r]);
        if (r == 0) add(row[s], -10, 0);
        if (f == r) add(row[s], 4, 0);
        if (f + r == 7) add(row[s], 4, 0);
    }
    row_scale(row, weight_piece_square);
}

void rook_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) add(row[s], 3 * rook_file[s % 8], 0);
    row_scale(row, weight_piece_square);
}

void queen_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) {
        int f = s % 8, r = s / 8;
        add(row[s], r == 0 ? -5 : 0, 4 * queen_line[f] + 4 * queen_line[r]);
    }
    row_scale(row, weight_piece_square);
}

void king_row_build(PieceSquareEntry* row) {
    for (int s = 0; s < 64; s++) {
        int f = s % 8, r = s / 8;
        add(row[s], 10 * king_file[f] + 10 * king_rank[r], 12 * king_line[f] + 12 * king_line[r]);
    }
    row_scale(row, weight_piece_square);
}

// The defending king's endgame row is replaced, unweighted, so that the
// attacker gains 12 per step as the lone king nears a corner the bishop
// can cover.
void corner_override(bool bishop_on_dark, bool attacker_is_white) {
    PieceSquareEntry* row = piece_square_table[attacker_is_white ? BlackKing12 : WhiteKing12];
    for (int s = 0; s < 64; s++) {
        int mirrored = s ^ 7; // light-corner table: files mirrored
        int step = dark_corner[bishop_on_dark ? s : mirrored];
        row[s].endgame = int16_t(attacker_is_white ? 12 * step : -12 * step);
    }
}

void board_psq_recompute(Board& board) {
    board.opening_psq = opening_psq_compute(board);
    board.endgame_psq = endgame_psq_compute(board);
}

} // namespace

void pst_build(KbnkCorners corners, int attacker) {
    std::memset(piece_square_table, 0, sizeof piece_square_table);
    pawn_row_build(piece_square_table[WhitePawn12]);
    knight_row_build(piece_square_table[WhiteKnight12]);
    bishop_row_build(piece_square_table[WhiteBishop12]);
    rook_row_build(piece_square_table[WhiteRook12]);
    queen_row_build(piece_square_table[WhiteQueen12]);
    king_row_build(piece_square_table[WhiteKing12]);
    for (int p = WhitePawn12; p < Piece12Count; p += 2) // Black's rows mirror White's
        for (int s = 0; s < 64; s++) {
            const PieceSquareEntry& white = piece_square_table[p][s ^ 56];
            piece_square_table[p + 1][s] = {int16_t(-white.opening), int16_t(-white.endgame)};
        }
    if (corners != KbnkCorners::None)
        corner_override(corners == KbnkCorners::Dark, attacker == White);
}

// King, bishop and knight against the lone king: the defending king's
// endgame row drives it toward a corner of the bishop's colour. With one
// bishop and one knight on the board in all, White's bishop is tested only
// when the sides differ in size, Black's always.
void pst_kbnk_setup(Board& board) {
    const int* count = board.piece12_count;
    for (int p12 : {WhitePawn12, BlackPawn12, WhiteRook12, BlackRook12, WhiteQueen12, BlackQueen12})
        if (count[p12] != 0) return;
    if (count[WhiteKnight12] + count[BlackKnight12] != 1 ||
        count[WhiteBishop12] + count[BlackBishop12] != 1)
        return;
    int white_second = board.piece_list[White][1];
    if (board.piece_count[White] != board.piece_count[Black] &&
        (board.squares[white_second] & (BishopFlag | RookFlag)) == BishopFlag) {
        pst_build(square_is_dark(white_second) ? KbnkCorners::Dark : KbnkCorners::Light, White);
        board_psq_recompute(board);
    }
    int black_second = board.piece_list[Black][1];
    if ((board.squares[black_second] & (BishopFlag | RookFlag)) == BishopFlag) {
        pst_build(square_is_dark(black_second) ? KbnkCorners::Dark : KbnkCorners::Light, Black);
        board_psq_recompute(board);
    }
}

// One-ply extensions: simplifying captures, single replies, checks, passed
// pawns and captures on the principal variation. Never more than one ply.
#include "search/extend.h"

#include "position/attack.h"
#include "position/legal.h"
#include "position/see.h"

bool pawn_passed_on(const Board& board, int square, int colour) {
    int ahead = ranks_above[relative_row(square, colour)];
    int column = square_column(square);
    const int* own = board.pawn_file_bits[colour];
    const int* enemy = board.pawn_file_bits[colour ^ 1];
    // Enemy bits count from the enemy's side: reversed they read as ours.
    int blockers = own[column] | ranks_reversed[enemy[column]] | ranks_reversed[enemy[column - 1]] |
                   ranks_reversed[enemy[column + 1]];
    return (blockers & ahead) == 0;
}

namespace {

// A check, or a capture on the principal variation, that loses more than
// this by exchange is not extended (a check only below the PV, deeper than
// depth 1).
constexpr int ExtensionSeeLimit = -100;

// A capture that leaves at most a lone piece against a bare king, or one
// piece each, is worth seeing to the end.
bool simplifies(const Board& board) {
    int a = board.piece_count[White];
    int b = board.piece_count[Black];
    return a + b == 3 || (a == 3 && b == 2) || (a == 2 && b == 3);
}

} // namespace

// The child's remaining depth: depth when the move is extended, else
// depth - 1. The first matching rule decides; child_capture_flag is set only
// by the capture rule, so two capture extensions never follow each other.
int search_new_depth(int depth, Move m, Board& board, bool single_reply, bool pv_node,
                     int capture_flag, int& child_capture_flag, Check& child_check) {
    child_capture_flag = 0;
    child_check = Check::Unknown;
    int from = move_from(m);
    int to = move_to(m);
    int taken = board.squares[to]; // empty for en passant and castling

    if (pv_node && taken != Empty && !piece_is_pawn(taken) && simplifies(board)) return depth;
    if (single_reply) return depth;
    if (move_gives_check(m, board)) {
        if (depth > 1 && !pv_node && !see_at_least(m, board, ExtensionSeeLimit)) return depth - 1;
        return depth;
    }
    child_check = Check::None;
    if (!pv_node) return depth - 1;
    if (piece_is_pawn(board.squares[from]) && pawn_passed_on(board, to, board.side)) return depth;
    if (taken != Empty && capture_flag == 0 && see_at_least(m, board, ExtensionSeeLimit)) {
        child_capture_flag = 1;
        return depth;
    }
    return depth - 1;
}

// The quiescence search: stand pat or try captures, queen promotions and, on
// the first plies, quiet checks; every legal reply when in check.
#include "search/qs.h"

#include "eval/eval.h"
#include "position/attack.h"
#include "position/legal.h"
#include "position/make.h"
#include "search/node.h"
#include "search/see.h"
#include "search/sort.h"

namespace {

constexpr int DeltaMargin = 50;

bool is_corner(int square) { return square == A1 || square == H1 || square == A8 || square == H8; }

// A lone king in a corner, not in check: true when one of its steps reaches
// an empty or enemy-held square that the enemy does not attack.
bool cornered_king_can_move(const Board& board) {
    int me = board.side;
    int king = board.piece_list[me][0];
    int enemy_flag = colour_flag(me ^ 1);
    for (const int* step = piece_directions[board.squares[king]]; *step != 0; step++) {
        int to = king + *step;
        int code = board.squares[to];
        if (code != Empty && (code & enemy_flag) == 0) continue; // own man or edge
        if (!square_attacked_by(board, to, me ^ 1)) return true;
    }
    return false;
}

// Evasion values: quiet moves last, the rest by their capture value.
void score_evasions(MoveList& list, const Board& board) {
    for (int i = 0; i < list.size; i++) {
        Move m = list.move[i];
        list.value[i] = int16_t(move_captures_or_promotes(m, board) ? capture_value(m, board) : -24000);
    }
}

// Captures worth a look: en passant, queen promotions that capture or do not
// lose the pawn, and captures that win material at once or by exchange.
bool capture_passes(Move m, const Board& board) {
    if (move_takes_en_passant(m)) return true;
    if (move_promotes(m)) {
        if (move_underpromotes(m)) return false;
        return board.squares[move_to(m)] != Empty || see_move(m, board) >= 0;
    }
    if (piece_value[board.squares[move_to(m)]] >= piece_value[board.squares[move_from(m)]])
        return true;
    return see_move(m, board) >= 0;
}

// Delta pruning at a null-window node not in check: true when even winning
// the captured man leaves the move below alpha. The estimate is folded into
// best.
bool delta_prune(Move m, Board& board, int base, int alpha, int& best) {
    int me = board.side;
    int to = move_to(m);
    int from_code = board.squares[move_from(m)];
    int to_row = square_row(to) ^ rank_flip[me];
    if (piece_is_pawn(from_code) && to_row >= 10) return false;
    int taken = move_captured_code(m, board);
    if (piece_kind[taken] == KindQueen && taken != Empty) return false;
    if (piece_is_pawn(taken) && to_row <= 5) return false;
    int estimate = base;
    if (move_takes_en_passant(m)) estimate += 100;
    else if (taken != Empty) estimate += piece_value[taken];
    if (estimate > alpha) return false;
    if (move_gives_check(m, board)) return false;
    if (estimate > best) best = estimate;
    return true;
}

} // namespace

// Fail-soft quiescence value of the position for the side to move. depth is
// 0 on entry from the full search and falls by one per ply; in check it
// rises by one. Quiet checks are tried while depth >= qs_check_limit.
int search_qs(Board& board, int alpha, int beta, int depth, int height, int thread) {
    ThreadContext& tc = thread_context[thread];

    // 1. Node entry.
    node_enter(tc, height, thread);

    // 2. Draws.
    if (node_is_draw(board, thread)) return 0;

    // 3. Mate distance.
    if (alpha < height - 29998) {
        int v = side_is_mated(board) ? height - ValueMate : height - 29998;
        if (v > alpha) {
            alpha = v;
            if (v >= beta) return v;
        }
    }
    if (beta > 29999 - height) {
        beta = 29999 - height;
        if (alpha >= beta) return beta;
    }
    const int entry_alpha = alpha;

    // 4. Check.
    Checkers checkers;
    checkers_find(board, checkers);
    const bool in_check = checkers.count > 0;

    int best;
    int base = 0;
    bool quiet_checks = false;
    MoveList list;
    if (in_check) {
        // 5. In check: every legal evasion, no stand pat.
        depth++;
        if (height > 254) return evaluate(board, alpha, beta, thread);
        best = ValueNone;
        generate_pseudo_evasions(list, board, checkers);
        score_evasions(list, board);
        movelist_sort(list);
    } else {
        // 6. Not in check.
        if (height > 254) return evaluate(board, alpha, beta, thread);
        int me = board.side;
        if (board.piece_count[me] == 1 && board.pawn_count[me] == 0 &&
            is_corner(board.piece_list[me][0]) && !cornered_king_can_move(board))
            return 0; // stalemate
        int e = evaluate(board, alpha, beta, thread);
        best = e;
        if (e > alpha) {
            if (e >= beta) return e;
            alpha = e;
        }
        base = e + DeltaMargin;
        quiet_checks = depth >= tc.qs_check_limit;
        generate_captures(list, board);
        score_captures(list, board);
        movelist_sort(list);
    }

    // 7. Move loop over one or two stages.
    const bool null_window = beta == entry_alpha + 1;
    for (int stage = 0;; stage++) {
        for (int i = 0; i < list.size; i++) {
            Move m = list.move[i];
            if (!in_check) {
                if (stage == 0 ? !capture_passes(m, board) : see_move(m, board) < 0) continue;
            }
            if (!pseudo_move_is_legal(m, board)) continue;
            if (null_window && !in_check && delta_prune(m, board, base, alpha, best)) continue;

            UndoInfo undo;
            move_make(board, m, undo);
            int v = -search_qs(board, -beta, -alpha, depth - 1, height + 1, thread);
            move_unmake(board, m, undo);

            if (v > best) {
                best = v;
                if (v > alpha) {
                    if (v >= beta) return v;
                    alpha = v;
                }
            }
        }
        if (in_check || stage == 1 || !quiet_checks) break;
        generate_quiet_checks(list, board); // in generation order, unsorted
    }

    // 8. In check with no legal move: mated.
    return best == ValueNone ? height - ValueMate : best;
}

// The quiescence search: stand pat or try captures, queen promotions and, on
// the first plies, quiet checks; every legal reply when in check.
#include "search/qs.h"

#include "eval/eval.h"
#include "position/attack.h"
#include "position/legal.h"
#include "position/make.h"
#include "position/piece_values.h"
#include "search/delta.h"
#include "search/node.h"
#include "search/picker.h"

namespace {

bool is_corner(int square) {
    return square == A1 || square == H1 || square == A8 || square == H8;
}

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

// Delta pruning at a null-window node not in check: true when even winning
// the captured man leaves the move below alpha. The estimate is folded into
// best.
bool delta_prune(Move m, Board& board, int base, int alpha, int& best) {
    const int estimate = delta_estimate(m, board, base);
    if (estimate > alpha || move_gives_check(m, board)) return false;
    if (estimate > best) best = estimate;
    return true;
}

} // namespace

// Fail-soft quiescence value of the position for the side to move. depth is
// 0 on entry from the full search and falls by one per ply; in check it
// rises by one. Quiet checks are tried while depth >= check_limit.
int search_qs(ThreadContext& tc, int alpha, int beta, int depth, int height, int check_limit,
              Check check, int known_eval) {
    Board& board = tc.board;
    const int window_alpha = alpha, window_beta = beta; // the window known_eval belongs to

    // 1. Node entry.
    node_enter(tc, height);

    // 2. Draws.
    if (node_is_draw(tc)) return 0;

    // 3. Mate distance.
    if (alpha < value_mated_in(height + 2)) {
        int v = side_is_mated(board) ? value_mated_in(height) : value_mated_in(height + 2);
        if (v > alpha) {
            alpha = v;
            if (v >= beta) return v;
        }
    }
    if (beta > value_mate_in(height + 1)) {
        beta = value_mate_in(height + 1);
        if (alpha >= beta) return beta;
    }
    const int entry_alpha = alpha;

    // 4. Check, and the height limit.
    Checkers checkers;
    checkers_find(board, checkers, check);
    const bool in_check = checkers.count > 0;
    if (height >= HeightLimit) return evaluate(tc.eval, board, alpha, beta);

    int best;
    int base = 0;
    bool quiet_checks = false;
    if (in_check) {
        // 5. In check: every legal evasion, no stand pat.
        depth++;
        best = ValueNone;
    } else {
        // 6. Not in check.
        int me = board.side;
        if (board.piece_count[me] == 1 && board.pawn_count[me] == 0 &&
            is_corner(board.piece_list[me][0]) && !cornered_king_can_move(board))
            return 0; // stalemate
        const bool known = known_eval != ValueNone && alpha == window_alpha && beta == window_beta;
        int e = known ? known_eval : evaluate(tc.eval, board, alpha, beta);
        best = e;
        if (e > alpha) {
            if (e >= beta) return e;
            alpha = e;
        }
        base = e + DeltaMargin;
        quiet_checks = depth >= check_limit;
    }

    // 7. Move loop: the evasions, or the captures then the quiet checks that
    // pass their filters.
    // Delta pruning at a null window: there best stays at or below alpha, and
    // a capture it would drop without raising best is skipped by the picker
    // before its exchange and legality tests; the picker's floor follows best
    // after every move.
    const bool delta = beta == entry_alpha + 1 && !in_check;
    SortState sort;
    sort_init_qs(sort, board, checkers, quiet_checks);
    if (delta) sort_delta_floor(sort, base, best);
    for (Move m; (m = sort_next(tc, sort)) != MoveNone; sort.delta_floor = best) {
        if (delta && delta_prune(m, board, base, alpha, best)) continue;

        UndoInfo undo;
        move_make(board, m, undo);
        eval_caches_prefetch(tc.eval, board);
        int v = -search_qs(tc, -beta, -alpha, depth - 1, height + 1, check_limit, Check::Unknown);
        move_unmake(board, m, undo);

        if (v > best) {
            best = v;
            if (v > alpha) {
                if (v >= beta) return v;
                alpha = v;
            }
        }
    }

    // 8. In check with no legal move: mated.
    return best == ValueNone ? value_mated_in(height) : best;
}

// The principal-variation search below the root: draws, mate distance, the
// table, razoring, the null move with its verification, internal iterative
// deepening, futility pruning, late-move reductions and the PV re-searches.
#include "search/full.h"

#include "eval/eval.h"
#include "position/attack.h"
#include "position/legal.h"
#include "position/make.h"
#include "position/piece_values.h"
#include "search/extend.h"
#include "search/node.h"
#include "search/picker.h"
#include "search/qs.h"
#include "search/trans.h"

namespace {

// Razor at depth 1: a non-PV node whose evaluation lies more than this
// below beta returns its quiescence value when that stays below beta too.
constexpr int RazorMargin = 300;

// The null move is searched NullMoveCut plies shallower (the move and a
// reduction of 3). Its fail-high is taken at once below NullVerifyDepth,
// else confirmed by a plain search NullVerifyCut plies shallower.
constexpr int NullMoveCut = 4;
constexpr int NullVerifyDepth = 6;
constexpr int NullVerifyCut = 5;

// Internal iterative deepening: a PV node this deep without a table move
// searches itself IidCut plies shallower first.
constexpr int IidDepth = 3;
constexpr int IidCut = 2;

// Futility pruning up to this depth. After a table hit the base is the
// stored value plus the margin of the depth.
constexpr int FutilityDepth = 5;
constexpr int tt_futility_margin[FutilityDepth + 1] = {0, 16, 23, 28, 32, 36};
constexpr int FutilityUnset = 30000; // futility base not computed yet

// The gains a quiet move may bring to the futility base: a man landing
// within NearKingDistance of the enemy king, or a piece hitting the king
// zone, NearKingGain and a quarter of its value (a man near the king a
// sixteenth more); a pawn PawnAdvanceGain for each rank beyond the fifth;
// a knight hitting two heavy pieces KnightForkGain.
constexpr int NearKingDistance = 2;
constexpr int NearKingGain = 100;
constexpr int PawnAdvanceGain = 120;
constexpr int KnightForkGain = 175;

// Late-move reductions from depth ReductionDepth, never for the first
// ReducedFromMove moves of a node (at a PV node the first PvReducedFromMove).
constexpr int ReductionDepth = 3;
constexpr int ReducedFromMove = 3;
constexpr int PvReducedFromMove = 6;

// The quiet-check limit a horizon sets for its quiescence search. The razor
// and a null move into the quiescence search set none: they take whatever
// the thread's last horizon left, as the tree has always been searched.
constexpr int QsChecksBelowPV = -1;
constexpr int QsChecksBelowNonPV = 0;

// Statistics for a quiet best move, then the table store. Returns best.
int node_finish(ThreadContext& tc, int best, Move best_move, int depth, int height, int alpha,
                int beta, const MoveList& played) {
    const Board& board = tc.board;
    if (best_move != MoveNone && move_is_quiet(best_move, board))
        history_update(tc, best_move, depth, height, played, best >= beta);
    int bound = best <= alpha ? BoundUpper : best >= beta ? BoundLower : BoundExact;
    trans_store(board.key, best_move, depth, bound, value_to_trans(best, height), tc.index);
    return best;
}

// Confirms a null-move fail-high at depth >= 6 with a plain search of every
// move at depth - 5. Returns the best value (0 with no legal move) and its
// move; the null move is confirmed when the value reaches beta.
int null_verify(ThreadContext& tc, const Checkers& checkers, int alpha, int beta, int depth,
                int height, Move tt_move, int capture_flag, Move& best_move, uint16_t* child_pv) {
    Board& board = tc.board;
    node_enter(tc, height);
    SortState sort;
    sort_init(tc, sort, checkers, height, tt_move);
    int best = ValueNone;
    best_move = MoveNone;
    int a = alpha;
    while (Move m = sort_next(tc, sort)) {
        int child_flag;
        Check child_check;
        int new_depth =
            search_new_depth(depth, m, board, false, false, capture_flag, child_flag, child_check);
        UndoInfo undo;
        move_make(board, m, undo);
        if (new_depth > 0) trans_prefetch(board.key);
        eval_caches_prefetch(tc.eval, board);
        int v = -search_full(tc, -beta, -a, new_depth, height + 1, child_pv, NodeNonPV, child_flag,
                             child_check);
        move_unmake(board, m, undo);
        if (v > best) {
            best = v;
            if (v > a) {
                best_move = m;
                if (v >= beta) break;
                a = v;
            }
        }
    }
    return best == ValueNone ? 0 : best;
}

} // namespace

// Positional gain a quiet move may bring, added to the futility base: a man
// landing near the enemy king, a pawn reaching the sixth or seventh rank, a
// piece hitting the king zone, a knight forking two heavy pieces.
int futility_gain(Move m, const Board& board) {
    int from = move_from(m);
    int to = move_to(m);
    int code = board.squares[from];
    int enemy = board.side ^ 1;
    int king = board.piece_list[enemy][0];
    int value = piece_value[code];
    bool near = square_distance[to - king] <= NearKingDistance;

    int gain = 0;
    if (near) gain += value / 4 + NearKingGain;
    if (piece_is_pawn(code)) {
        int row = relative_row(to, board.side);
        if (row > Row5) gain += PawnAdvanceGain * (row - Row5);
    } else if ((code & KingFlag) == 0 && piece_attacks_king_zone(board, code, to, king)) {
        gain += value / 4 + NearKingGain;
    }
    if (piece_kind[code] == KindKnight) {
        int heavy = RookFlag | colour_flag(enemy);
        int hits = 0;
        for (const int* step = piece_directions[code]; *step != 0; step++)
            if ((board.squares[to + *step] & heavy) == heavy) hits++;
        if (hits >= 2) gain += KnightForkGain;
    }
    if (near) gain += value / 16;
    return gain;
}

namespace {

// The null move is tried at a non-PV node not in check whose beta is no mate
// bound, when the side to move has a piece besides its king.
bool null_move_allowed(const Board& board, int node_type, bool in_check, int beta) {
    return node_type != NodePV && !in_check && beta >= -ValueMateBound && beta <= ValueMateBound &&
           board.piece_count[board.side] >= 2;
}

// Futility may prune a move at a non-PV node not in check of depth
// FutilityDepth or less whose alpha is no mate bound, when pruning is on and
// the move is a quiet one that has failed before (history ratio below the
// maximum; the picker gives every other move the maximum), unless the move
// is extended.
bool futility_may_apply(bool in_check, int depth, int node_type, int alpha, int ratio,
                        const SearchParams& params) {
    return !in_check && params.futility_enabled && depth <= FutilityDepth && node_type != NodePV &&
           ratio < HistoryMax && alpha >= -ValueMateBound && alpha <= ValueMateBound;
}

} // namespace

bool move_is_reduced(const Board& board, Move m, bool extended, bool in_check, int depth,
                     int played, int node_type, int ratio, int history_threshold,
                     bool& no_quiet_yet) {
    if (extended || in_check || depth < ReductionDepth || played < ReducedFromMove) return false;
    const bool tactical = move_captures_or_promotes(m, board);
    if (no_quiet_yet && tactical) return false; // tactical moves ahead of every quiet one
    no_quiet_yet = false;
    if (piece_is_pawn(board.squares[move_from(m)]) && pawn_passed_on(board, move_to(m), board.side))
        return false;
    if (node_type != NodePV) return true;
    // At a PV node later, sparing quiet moves with a good history.
    return played >= PvReducedFromMove && (tactical || ratio < history_threshold);
}

// Fail-soft value of the position for the side to move within (alpha,
// beta). At a PV node pv receives the principal variation, ended by 0.
int search_full(ThreadContext& tc, int alpha, int beta, int depth, int height, uint16_t* pv,
                int node_type, int capture_flag, Check check) {
    Board& board = tc.board;
    const bool pv_node = node_type == NodePV;

    // 1. Horizon: quiet checks on the first quiescence ply, below a PV node
    // on the second too.
    if (depth <= 0) {
        pv[0] = MoveNone;
        tc.horizon_check_limit = pv_node ? QsChecksBelowPV : QsChecksBelowNonPV;
        return search_qs(tc, alpha, beta, 0, height, tc.horizon_check_limit, check);
    }

    // 2. Node entry.
    pv[0] = MoveNone;
    node_enter(tc, height);

    // 3. Draws.
    if (node_is_draw(tc)) return 0;

    // 4. Mate distance: a side not mated here is mated two plies on at worst
    // and mates on the next ply at best.
    if (alpha < value_mated_in(height + 2)) {
        if (side_is_mated(board)) return value_mated_in(height);
        if (beta <= value_mated_in(height + 2)) return value_mated_in(height + 2);
        alpha = value_mated_in(height + 2);
    }
    if (beta > value_mate_in(height + 1)) {
        beta = value_mate_in(height + 1);
        if (alpha >= beta) return beta;
    }
    const int node_alpha = alpha;

    // 5. Transposition table. The bounds test the stored value, not v: the
    // two differ only for mate scores, and converting first would cut
    // another tree.
    int tt_move = MoveNone, tt_depth = 0, tt_bound = 0, tt_value = ValueNone;
    const bool tt_hit = trans_probe(board.key, tt_move, tt_depth, tt_bound, tt_value);
    if (tt_hit) {
        int v = value_from_trans(tt_value, height);
        if (!pv_node) {
            if (tt_depth >= depth) {
                if (tt_bound == BoundExact || ((tt_bound & BoundLower) && tt_value >= beta) ||
                    ((tt_bound & BoundUpper) && tt_value <= alpha))
                    return v;
            } else if ((tt_value < -ValueMateBound && (tt_bound & BoundUpper) &&
                        tt_value <= alpha) ||
                       (tt_value > ValueMateBound && (tt_bound & BoundLower) && tt_value >= beta)) {
                return v; // a mate bound holds at any depth
            }
        } else if (tc.is_helper() && tt_depth > depth && tt_bound == BoundExact) {
            return v; // the helper reports no line, so it alone may cut a PV node short
        }
    } else {
        tt_move = MoveNone;
        tt_value = ValueNone;
    }

    // 6. Height limit.
    if (height >= HeightLimit) return evaluate(tc.eval, board, alpha, beta);

    // 7. Check.
    Checkers checkers;
    checkers_find(board, checkers, check);
    const bool in_check = checkers.count > 0;

    uint16_t child_pv[MaxHeight];
    MoveList played;
    played.size = 0;
    int static_eval = ValueNone; // for the window (alpha, beta), once computed

    if (depth == 1) {
        // 8. Razor: a hopeless non-PV node returns its quiescence value.
        if (!pv_node && !in_check) {
            static_eval = evaluate(tc.eval, board, alpha, beta);
            if (static_eval < beta - RazorMargin) {
                int v = search_qs(tc, alpha, beta, 0, height, tc.horizon_check_limit, Check::None,
                                  static_eval);
                if (v < beta) return v;
            }
        }
    } else {
        // 9.1 Null move with reduction 3; verified at depth 6 and more.
        if (null_move_allowed(board, node_type, in_check, beta)) {
            UndoInfo undo;
            null_move_make(board, undo);
            const int null_depth = depth - NullMoveCut;
            if (null_depth >= 1) trans_prefetch(board.key);
            int v = null_depth >= 1 ? -search_full(tc, -beta, -beta + 1, null_depth, height + 1,
                                                   child_pv, NodeNonPV, 0, Check::None)
                                    : -search_qs(tc, -beta, -beta + 1, 0, height + 1,
                                                 tc.horizon_check_limit, Check::None);
            null_move_unmake(board, undo);
            if (v >= beta) {
                if (depth < NullVerifyDepth) {
                    int best = v < ValueMateBound ? v : ValueMateBound;
                    return node_finish(tc, best, MoveNone, depth, height, node_alpha, beta, played);
                }
                Move best_move;
                int best = null_verify(tc, checkers, alpha, beta, depth - NullVerifyCut, height,
                                       tt_move, capture_flag, best_move, child_pv);
                if (best >= beta) {
                    pv[0] = uint16_t(best_move);
                    pv[1] = MoveNone;
                    movelist_add(played, best_move);
                    return node_finish(tc, best, best_move, depth, height, node_alpha, beta,
                                       played);
                }
            }
        }

        // 9.2 Internal iterative deepening finds a first move for a PV node.
        if (pv_node && depth >= IidDepth && tt_move == MoveNone) {
            int v = search_full(tc, alpha, beta, depth - IidCut, height, child_pv, NodePV,
                                capture_flag, check);
            if (v <= alpha)
                search_full(tc, -ValueMate, beta, depth - IidCut, height, child_pv, NodePV,
                            capture_flag, check);
            tt_move = child_pv[0];
        }
    }

    // 10. Move loop set-up.
    SortState sort;
    sort_init(tc, sort, checkers, height, tt_move);
    const bool single_reply = in_check && sort.list.size == 1;
    int futility_base = FutilityUnset;
    if (tt_hit && depth <= FutilityDepth &&
        (tt_bound == BoundExact || ((tt_bound & BoundLower) && tt_value >= beta)))
        futility_base = tt_value + tt_futility_margin[depth];
    const SearchParams& params = tc.params;
    int best = ValueNone;
    Move best_move = MoveNone;
    int running_alpha = alpha;
    bool no_quiet_yet = true;

    // 11. Move loop.
    while (Move m = sort_next(tc, sort)) {
        const int ratio = sort.ratio;
        // Every child of a node at depth 2 or more that is not pruned
        // probes the table: load its cluster while the move is weighed and
        // made, or once futility has spared a move it may prune.
        const bool may_prune =
            futility_may_apply(in_check, depth, node_type, running_alpha, ratio, params);
        if (depth >= 2 && !may_prune) trans_prefetch(key_after(board, m));

        // 11.1 Extension.
        int child_flag;
        Check child_check;
        const int new_depth = search_new_depth(depth, m, board, single_reply, pv_node, capture_flag,
                                               child_flag, child_check);
        const bool extended = new_depth >= depth;

        // 11.2 Futility pruning of quiet moves that have failed before.
        if (may_prune && !extended) {
            if (futility_base == FutilityUnset) {
                const int e = static_eval != ValueNone && running_alpha == alpha
                                  ? static_eval
                                  : evaluate(tc.eval, board, running_alpha, beta);
                futility_base =
                    e + (depth == 1 ? params.futility_margin : params.extended_futility_margin);
            }
            if (futility_base + futility_gain(m, board) <= running_alpha) {
                if (best == ValueNone) best = futility_base;
                continue;
            }
        }
        if (depth >= 2 && may_prune) trans_prefetch(key_after(board, m));

        // 11.3 Late-move reduction by one ply, from depth 3 on.
        const bool reduced =
            move_is_reduced(board, m, extended, in_check, depth, played.size, node_type, ratio,
                            params.history_threshold, no_quiet_yet);

        // 11.4 Search: PV re-searches, then full depth for a reduced fail-high.
        const int d = reduced ? new_depth - 1 : new_depth;
        UndoInfo undo;
        move_make(board, m, undo);
        if (depth == 1 && new_depth > 0) trans_prefetch(board.key); // a check extended
        eval_caches_prefetch(tc.eval, board);
        int v;
        if (best == ValueNone || !pv_node) {
            v = -search_full(tc, -beta, -running_alpha, d, height + 1, child_pv, node_type,
                             child_flag, child_check);
        } else {
            v = -search_full(tc, -running_alpha - 1, -running_alpha, d, height + 1, child_pv,
                             NodeNonPV, child_flag, child_check);
            if (v > running_alpha)
                v = -search_full(tc, -beta, -running_alpha, d, height + 1, child_pv, NodePV,
                                 child_flag, child_check);
        }
        if (reduced && v >= beta)
            v = -search_full(tc, -beta, -running_alpha, new_depth, height + 1, child_pv, node_type,
                             child_flag, child_check);
        move_unmake(board, m, undo);
        movelist_add(played, m);

        // 11.5 Bookkeeping.
        if (v > best) {
            best = v;
            if (v > running_alpha) {
                best_move = m;
                if (pv_node) pv_cat(pv, m, child_pv);
                if (v >= beta) break; // cut-off
                running_alpha = v;
            }
        }
    }

    // 12. No move searched or pruned: mate or stalemate.
    if (best == ValueNone) return in_check ? value_mated_in(height) : 0;

    // 13. Statistics for a quiet best move, and the table store.
    return node_finish(tc, best, best_move, depth, height, node_alpha, beta, played);
}

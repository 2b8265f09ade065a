// The root search: every root move once per iteration (and MultiPV pass),
// the best line kept and reported, the list re-sorted by the values found.
#include "search/root.h"

#include "position/make.h"
#include "search/extend.h"
#include "search/full.h"
#include "search/picker.h"
#include "search/thread.h"
#include "search/trans.h"

namespace {

// A reported value this far or more below the previous pass's is a drop:
// the search goes on past its soft time.
constexpr int ValueDropMargin = 50;

// The current root move is shown after this many seconds.
constexpr double CurrmoveAfter = 1.0;

// A root move that failed high is searchable again by the helper thread at
// its depth and this many more.
constexpr int UnmarkedDepths = 2;

} // namespace

std::atomic<int> depth_best[RootDepths];
std::atomic<uint8_t> root_started[RootDepths][RootSquares][RootSquares];

void root_tables_reset() {
    for (auto& best : depth_best) best.store(ValueNone, std::memory_order_relaxed);
    for (auto& plane : root_started)
        for (auto& row : plane)
            for (auto& started : row) started.store(0, std::memory_order_relaxed);
}

void pv_report(ThreadContext& tc) {
    search_update(tc);
    const BestLine& best = tc.root_best;
    BestLine& reported = tc.reported_best;
    if (best.depth > reported.depth ||
        (best.depth == reported.depth && best.value > reported.value)) {
        reported = best;
    }

    if (tc.is_main()) {
        int pass = tc.info.pv_index;
        if (pass >= 0 && pass < MultiPvMax) {
            multipv_best_moves[pass] = best.move;
            search_hooks.pv_lines(pass, best, tc.info.seldepth, tc.info.time);
        }
    }

    if (reported.depth > 1) {
        RootState& root = tc.root;
        if (root.last_value - reported.value >= ValueDropMargin) {
            root.dropped = true;
            root.easy_move = false;
            root.time_up = false;
        } else {
            root.dropped = false;
        }
    }
}

void currmove_report(ThreadContext& tc) {
    if (!tc.is_main()) return;
    search_update(tc);
    if (tc.info.time < CurrmoveAfter) return;
    search_hooks.currmove(tc.root.move, tc.root.move_index + 1);
}

void root_moves_order(ThreadContext& tc) {
    MoveList& list = tc.root.moves;
    movelist_set_order_values(list);
    movelist_sort(list);
    int tt_move = MoveNone, depth, bound, value;
    if (!trans_probe(tc.board.key, tt_move, depth, bound, value)) tt_move = MoveNone;
    score_all_moves(tc, list, 0, tt_move);
    movelist_sort(list);
}

namespace {

bool chosen_by_earlier_pass(Move m, int pass) {
    for (int k = 0; k < pass; k++)
        if (multipv_best_moves[k] == m) return true;
    return false;
}

// A move that failed high becomes searchable again by the helper thread.
void unmark_started(int depth, int from, int to) {
    for (int d = depth; d <= depth + UnmarkedDepths && d <= MaxDepth; d++)
        root_started[d][from][to].store(0, std::memory_order_relaxed);
}

void best_line_write(BestLine& line, Move m, int value, int depth, const uint16_t* child) {
    line.move = m;
    line.value = value;
    line.flags = BoundExact;
    line.depth = depth;
    pv_cat(line.pv, m, child);
}

} // namespace

// Searches the root list once at the given depth. With first set every move
// gets the full window and an exact value; otherwise moves after the first
// are tried with a null window and re-searched when they fail high. Returns
// the best value, or ValueNone when no move was searched.
int search_root(ThreadContext& tc, int depth, bool first) {
    RootState& root = tc.root;
    MoveList& list = root.moves;
    Board& board = tc.board;

    // 1. The root counts as a node; the countdown is tested below it.
    tc.info.nodes.store(tc.info.nodes.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
    tc.control.check_countdown--;

    // 2. A new iteration forgets the values; later passes keep them.
    const int pass = tc.info.pv_index;
    if (pass == 0)
        for (int i = 0; i < list.size; i++) list.value[i] = int16_t(ValueNone);

    // 3. The window opens fully; the check status holds for every move.
    int best = ValueNone;
    int alpha = -ValueMate;
    const bool in_check = side_in_check(board);
    uint16_t child_pv[MaxHeight];

    // 4. Every move once.
    for (int i = 0; i < list.size; i++) {
        const Move m = list.move[i];
        const int from = move_from64(m);
        const int to = move_to64(m);

        // 4.1 Skip the moves of earlier passes; share the moves started.
        if (tc.is_main()) {
            if (pass > 0 && chosen_by_earlier_pass(m, pass)) continue;
            if (i > 0) root_started[depth][from][to].store(1, std::memory_order_relaxed);
        } else if (i > 0) {
            if (root_started[depth][from][to].load(std::memory_order_relaxed) == 1) continue;
            root_started[depth][from][to].store(1, std::memory_order_relaxed);
        }

        // 4.2 The move being searched, for the currmove line.
        root.depth = depth;
        root.move = m;
        root.move_index = i;
        currmove_report(tc);

        // 4.3 Extensions: the child's depth; a lone reply to check is forced
        // (a list cut down to one move by "searchmoves" is no lone reply).
        const bool single_reply = in_check && root.legal_moves == 1;
        int child_flag;
        Check child_check;
        const int new_depth =
            search_new_depth(depth, m, board, single_reply, true, 0, child_flag, child_check);

        // 4.4 Search: the full window while no move has a value or when every
        // move needs an exact one, else a null window and a full re-search
        // on a fail-high.
        UndoInfo undo;
        move_make(board, m, undo);
        int v;
        if (first || best == ValueNone) {
            v = -search_full(tc, -ValueMate, -alpha, new_depth, 1, child_pv, NodePV, child_flag,
                             child_check);
        } else {
            if (tc.is_helper()) {
                int shared = depth_best[depth].load(std::memory_order_relaxed);
                if (shared > alpha) alpha = shared;
            }
            v = -search_full(tc, -alpha - 1, -alpha, new_depth, 1, child_pv, NodeNonPV, child_flag,
                             child_check);
            if (v > alpha) {
                unmark_started(depth, from, to);
                root.fail_high = true;
                root.easy_move = false;
                root.time_up = false;
                currmove_report(tc);
                v = -search_full(tc, -ValueMate, -alpha, new_depth, 1, child_pv, NodePV, child_flag,
                                 child_check);
            }
        }
        move_unmake(board, m, undo);
        list.value[i] = int16_t(v <= alpha ? -ValueMate : v);

        // 4.5 A new best line.
        if (v > best) {
            best = v;
            if (v > alpha) {
                best_line_write(tc.root_best, m, v, depth, child_pv);
                pv_report(tc);
                if (!first) alpha = v;
                int shared = depth_best[depth].load(std::memory_order_relaxed);
                if (alpha > shared) depth_best[depth].store(alpha, std::memory_order_relaxed);
            }
        }
    }

    // 5. The list re-sorted by the values found, for the next iteration.
    movelist_sort(list);
    return best;
}

// Steps shared by every node of the tree search: counting the node and the
// draw tests.
#pragma once

#include "eval/endgame.h"
#include "position/legal.h"
#include "search/search.h"
#include "search/thread.h"

// Counts the node, raises seldepth and runs the periodic check when the
// countdown runs out (which may abandon the search).
inline void node_enter(ThreadContext& tc, int height) {
    tc.info.nodes.store(tc.info.nodes.load(std::memory_order_relaxed) + 1,
                        std::memory_order_relaxed);
    if (height > tc.info.seldepth) tc.info.seldepth = height;
    if (--tc.control.check_countdown <= 0) {
        tc.control.check_countdown += tc.control.check_interval;
        search_check(tc);
    }
}

// Fifty-move rule (unless the hundredth ply mates), repetition of a position
// an even number of plies back (4 or more, within the halfmove clock and the
// kept history), and material draws, on the thread's working board.
inline bool node_is_draw(ThreadContext& tc) {
    const Board& board = tc.board;
    int clock = board.halfmove_clock;
    if (clock >= 100) {
        if (clock > 100 || !side_is_mated(board)) return true;
    } else if (clock >= 4) {
        int reach = clock < board.history_count ? clock : board.history_count;
        const HashKey* history = board.key_history + board.history_count;
        for (int k = 4; k <= reach; k += 2)
            if (history[-k] == board.key) return true;
    }
    return draw_recognised(tc.eval, board);
}

// The per-thread killer and history tables: killers per height, and per
// piece and destination square a history score and the hit and try counts
// whose ratio the pruning of quiet moves reads.
#include "search/history.h"

#include <cassert>

#include "search/thread.h"

namespace {

constexpr int HistoryLimit = 16383;

void history_halve(uint16_t* table) {
    for (int i = 0; i < HistoryEntries; i++) table[i] = uint16_t((table[i] + 1) / 2);
}

inline void total_count(HistoryTables& t, int index) {
    if (++t.history_total[index] > HistoryLimit) {
        t.history_total[index] = uint16_t((t.history_total[index] + 1) / 2);
        t.history_hit[index] = uint16_t((t.history_hit[index] + 1) / 2);
    }
}

} // namespace

void history_clear(ThreadContext& tc) {
    HistoryTables& t = tc.tables;
    for (auto& pair : t.killers) pair[0] = pair[1] = MoveNone;
    for (int i = 0; i < HistoryEntries; i++) {
        t.history[i] = 0;
        t.history_hit[i] = 1;
        t.history_total[i] = 1;
    }
}

// piece12 of the man on the from-square x 64 + square64 of the to-square.
int history_index(Move m, const Board& board) {
    assert(piece12_from_code[board.squares[move_from(m)]] >= 0); // a man stands on from
    return piece12_from_code[board.squares[move_from(m)]] * 64 + move_to64(m);
}

int history_ratio(ThreadContext& tc, Move m) {
    const HistoryTables& t = tc.tables;
    int i = history_index(m, tc.board);
    return t.history_hit[i] * HistoryMax / t.history_total[i];
}

void history_update(ThreadContext& tc, Move best_move, int depth, int height,
                    const MoveList& played, bool cut_off) {
    assert(height >= 0 && height < MaxHeight && best_move != MoveNone);
    HistoryTables& t = tc.tables;
    const Board& board = tc.board;
    uint16_t* killers = t.killers[height];
    if (killers[0] != best_move) {
        killers[1] = killers[0];
        killers[0] = uint16_t(best_move);
    }

    int i = history_index(best_move, board);
    t.history[i] = uint16_t(t.history[i] + depth * depth);
    if (t.history[i] > HistoryLimit) history_halve(t.history);

    if (!cut_off) return;
    // every quiet move tried before the cut-off move counts as a failure
    for (int k = 0; k < played.size - 1; k++) {
        Move q = played.move[k];
        if (move_is_quiet(q, board)) total_count(t, history_index(q, board));
    }
    t.history_hit[i]++;
    total_count(t, i);
}

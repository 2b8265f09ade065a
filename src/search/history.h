// The per-thread killer and history tables of the move ordering.
#pragma once

#include <cstdint>

#include "position/movegen.h"
#include "search/value.h"

constexpr int HistoryMax = 16384;                 // history ratio of a move that always cut off
constexpr int HistoryEntries = Piece12Count * 64; // by history_index

// Per-thread ordering tables, cleared at every search start.
struct HistoryTables {
    uint16_t killers[MaxHeight][2];
    uint16_t history[HistoryEntries];
    uint16_t history_hit[HistoryEntries];
    uint16_t history_total[HistoryEntries];
};

// Quiet: neither a capture nor a promotion or en passant (castling is
// quiet). The killers and the history count quiet moves only.
inline bool move_is_quiet(Move m, const Board& board) {
    return !move_is_special_capture(m) && board.squares[move_to(m)] == Empty;
}

struct ThreadContext;

void history_clear(ThreadContext& tc);
int history_index(Move m, const Board& board);
// The hit ratio of a quiet move on the thread's working board.
int history_ratio(ThreadContext& tc, Move m);
// Credits the quiet best move of a node. Reads the thread's working board,
// which must stand at the node again.
void history_update(ThreadContext& tc, Move best_move, int depth, int height,
                    const MoveList& played, bool cut_off);

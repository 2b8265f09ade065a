// The staged move picker and the per-thread ordering statistics.
#pragma once

#include "position/legal.h"
#include "search/value.h"

constexpr int HistoryMax = 16384; // history ratio of a move that always cut off

// Per-thread ordering tables, cleared at every search start.
struct HistoryTables {
    uint16_t killers[MaxHeight][2];
    uint16_t history[768];
    uint16_t history_hit[768];
    uint16_t history_total[768];
};

struct SortState {
    int depth;
    int height;
    Move tt_move;
    Move killer1;
    Move killer2;
    int stage_pos;
    int filter;
    int pos;
    int ratio;
    Board* board;
    const Checkers* checkers;
    MoveList list;
    MoveList bad;
};

void history_clear(int thread);
int history_index(Move m, const Board& board);
int history_ratio(Move m, const Board& board, int thread);
void history_update(Move best_move, int depth, int height, const MoveList& played, bool cut_off,
                    int thread);

void sort_init(SortState& state, Board& board, const Checkers& checkers, int depth, int height,
               Move tt_move, int thread);
Move sort_next(SortState& state, int thread);

int capture_value(Move m, const Board& board);
void score_captures(MoveList& list, const Board& board);
void score_all_moves(MoveList& list, const Board& board, int height, Move tt_move, int thread);
bool capture_is_good(Move m, const Board& board);

// Per-thread pawn-structure cache keyed by the pawn key.
#pragma once

#include <cstdint>

#include "eval/cache_table.h"
#include "position/board.h"

constexpr int SecondRankPawnFlag = 1;

struct PawnInfo {
    uint32_t check_key;
    int16_t opening;
    int16_t endgame;
    uint8_t side_flags[2];
    uint8_t passed_files[2];     // per colour, a bit for each file with a passed pawn
    uint8_t single_file_pawn[2]; // board square, 0 when none
};

// The bit of a file (FileA..FileH) in passed_files.
constexpr int passed_file_bit(int file) {
    return 1 << (file - FileA);
}

using PawnTable = CacheTable<PawnInfo>;
struct EvalCaches;

void pawn_table_alloc(PawnTable& table);
void pawn_table_clear(PawnTable& table);
void pawn_probe(EvalCaches& caches, const Board& board, PawnInfo& info);

// Per-thread material cache: balance, phase, draw scales and recogniser
// codes.
#pragma once

#include <cstdint>

#include "eval/cache_table.h"
#include "eval/endgame.h" // the rules of the recogniser codes
#include "position/board.h"

constexpr int DrawNodeFlag = 1;
constexpr int DrawishBishopsFlag = 2;

constexpr int RookPawnDrawFlag = 1;
constexpr int BishopPawnDrawFlag = 2;
constexpr int KnightPawnDrawFlag = 4;
constexpr int KingSafetyFlag = 8;

// Recogniser codes, White's men first.
enum Recogniser : uint8_t {
    RecNone = 0,
    RecKK,
    RecKBK,
    RecKKB,
    RecKNK,
    RecKKN,
    RecKPK,
    RecKKP,
    RecKQKQ,
    RecKQKP,
    RecKPKQ,
    RecKRKR,
    RecKRKP,
    RecKPKR,
    RecKBKB,
    RecKBKP,
    RecKPKB,
    RecKBPK,
    RecKKBP,
    RecKNKN,
    RecKNKP,
    RecKPKN,
    RecKNPK,
    RecKKNP,
    RecKRPKR,
    RecKRKRP,
    RecKBPKB,
    RecKBKBP
};

// Draw scales are sixteenths: the full scale leaves a score unchanged, 0
// makes it a draw.
constexpr int DrawScaleFull = 16;

struct MaterialInfo {
    uint32_t check_key;
    uint8_t recogniser;
    uint8_t flags;
    uint8_t side_flags[2];
    uint8_t draw_scale[2]; // per colour, of DrawScaleFull
    int16_t phase;
    int16_t opening;
    int16_t endgame;
};

using MaterialTable = CacheTable<MaterialInfo>;
struct EvalCaches;

void material_table_alloc(MaterialTable& table);
void material_table_clear(MaterialTable& table);
void material_probe(EvalCaches& caches, const Board& board, MaterialInfo& info);

// The evaluation caches of one search thread: the record that evaluate and
// the cache probes take.
#pragma once

#include "eval/material.h"
#include "eval/pawn.h"

// The shelter penalties of both kings (before the king-safety flags), which
// depend only on the pawns, the king squares and the castling rights. The
// full pawn key is kept, so an entry answers only its own position.
struct ShelterInfo {
    HashKey pawn_key;
    uint8_t king[2];
    uint8_t castle_flags;
    int16_t penalty[2];
};
constexpr int ShelterCacheSize = 1024;

struct EvalCaches {
    PawnTable pawn;
    MaterialTable material;
    ShelterInfo shelter[ShelterCacheSize]; // zeroed: no king stands on square 0
};

// Starts loading the pawn entry of a board just made: evaluate at the child
// then does not wait for memory. (The material cache is small enough to
// stay in the processor's cache.)
inline void eval_caches_prefetch(const EvalCaches& caches, const Board& board) {
    if (caches.pawn.table != nullptr)
        __builtin_prefetch(caches.pawn.table + (uint32_t(board.pawn_key) & caches.pawn.mask));
}

// Takes the memory of both caches (one without memory still answers) and
// clears them.
void eval_caches_alloc(EvalCaches& caches);
void eval_caches_clear(EvalCaches& caches);

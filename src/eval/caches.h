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

// What the evaluation of one position found: the values at its two early
// exits and its whole value, as far as it went. The exits depend on the
// window, so an entry answers a later window only from the values it holds
// and only where the evaluation itself would have stopped.
struct EvalEntry {
    HashKey key;
    int16_t early1, early2, full;
    uint8_t reached;  // EvalReachedNone .. EvalReachedFull
    bool early_exits; // both sides keep enough pieces for the early exits
};
constexpr int EvalReachedNone = 0, EvalReachedEarly1 = 1, EvalReachedEarly2 = 2,
              EvalReachedFull = 3;
constexpr int EvalCacheSize = 1 << 16;
// The top bits of the key: the transposition table indexes by the low ones.
constexpr uint32_t eval_cache_index(HashKey key) {
    return uint32_t(key >> 48);
}
static_assert(EvalCacheSize == 1 << 16);

struct EvalCaches {
    PawnTable pawn;
    MaterialTable material;
    ShelterInfo shelter[ShelterCacheSize]; // zeroed: no king stands on square 0
    EvalEntry eval[EvalCacheSize];         // zeroed: nothing reached
};

// Starts loading the evaluation and pawn entries of a board just made:
// evaluate at the child then does not wait for memory. (The material cache
// is small enough to stay in the processor's cache.)
inline void eval_caches_prefetch(const EvalCaches& caches, const Board& board) {
    __builtin_prefetch(caches.eval + eval_cache_index(board.key));
    if (caches.pawn.table != nullptr)
        __builtin_prefetch(caches.pawn.table + (uint32_t(board.pawn_key) & caches.pawn.mask));
}

// Takes the memory of both caches (one without memory still answers) and
// clears them.
void eval_caches_alloc(EvalCaches& caches);
void eval_caches_clear(EvalCaches& caches);

// Forgets every evaluation: the piece-square tables and the weights a value
// was computed with may change between two searches.
void eval_cache_clear(EvalCaches& caches);

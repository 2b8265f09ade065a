// The shape shared by the per-thread evaluation caches (material, pawns):
// a power-of-two array of entries indexed by the low half of a key, each
// entry holding the key's high half as its check. A cache whose memory
// could not be had still answers, computing each entry anew.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "position/board.h"

template <typename Info> struct CacheTable {
    Info* table;
    uint32_t size;
    uint32_t mask;
};

template <typename Info> void cache_clear(CacheTable<Info>& cache) {
    if (cache.table != nullptr) std::memset(cache.table, 0, cache.size * sizeof(Info));
}

// Takes memory for size entries (size a power of two; null when the
// allocation failed) and clears it.
template <typename Info> void cache_attach(CacheTable<Info>& cache, void* memory, uint32_t size) {
    assert(size > 0 && (size & (size - 1)) == 0);
    cache.table = static_cast<Info*>(memory);
    cache.size = cache.table != nullptr ? size : 0;
    cache.mask = cache.table != nullptr ? size - 1 : 0;
    cache_clear(cache);
}

// Copies the entry of key into info, computing it first (compute fills
// every field but check_key) when the slot holds another key.
template <typename Info>
void cache_probe(const CacheTable<Info>& cache, uint64_t key, const Board& board, Info& info,
                 void (*compute)(const Board&, Info&)) {
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    if (cache.table == nullptr) {
        compute(board, info);
        info.check_key = check;
        return;
    }
    Info& slot = cache.table[static_cast<uint32_t>(key) & cache.mask];
    if (slot.check_key != check) {
        compute(board, slot);
        slot.check_key = check;
    }
    info = slot;
}

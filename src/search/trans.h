// The transposition table shared by the search threads: clusters of four
// entries, 4-bit search dates, use counters and relative mate scores.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/board.h"

struct TransEntry {
    uint32_t key_lo;
    uint32_t key_hi;
    uint16_t move;
    uint8_t depth;
    uint8_t flags; // bits 0-1 bound, bits 4-7 date
    int16_t value;
    uint16_t counter;
};

// Each slot is held as two 64-bit words read and written atomically: the
// data word, and the key XORed with the data word, so that a slot torn by
// two concurrent writers no longer matches any key.
struct TransSlot {
    uint64_t check;
    uint64_t data;
};

// Stores stamped with the current date by one thread. Each thread counts on
// a cache line of its own, away from the fields every probe reads, so that a
// count written on nearly every store into a fresh table is not shared.
struct alignas(64) TransUsed {
    std::atomic<int> count; // written by its thread only, read by trans_hashfull
};

struct TransTable {
    TransSlot* entries; // cache-line aligned inside memory
    void* memory;       // the block my_malloc returned, released by trans_free
    uint32_t size;
    uint32_t mask;
    int date;
    int age[16];
    TransUsed used[KAVO_THREADS]; // their sum is the table's used count
};

extern TransTable trans_table;

void trans_init();
// Gives the table the size asked for (megabytes, as "Hash" gives them), or
// the largest that can be had, and clears it. A new table is made beside the
// one in use; when it does not fit there, the old table goes first and the
// largest size that then fits is taken, the old size at worst.
void trans_alloc(int megabytes);
void trans_free();
void trans_clear();
void trans_new_search();
double trans_hashfull();
int trans_used();
bool trans_probe(HashKey key, int& move, int& depth, int& bound, int& value);
// writer: the storing thread's index, which picks its used counter.
void trans_store(HashKey key, int move, int depth, int bound, int value, int writer = 0);
// Starts loading the key's cluster into the cache: called as soon as a
// child's key is known, so that its probe does not wait for memory.
inline void trans_prefetch(HashKey key) {
    if (trans_table.entries != nullptr)
        __builtin_prefetch(trans_table.entries + (uint32_t(key) & trans_table.mask));
}

int value_to_trans(int value, int height);
int value_from_trans(int value, int height);

// Reads a slot as an entry (tests and tools).
TransEntry trans_entry_read(uint32_t index);

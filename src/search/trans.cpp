// The transposition table: clusters of four entries chosen by the low half of
// the key, a 4-bit search date, a use counter per entry and scores stored
// relative to the node.
//
// Both search threads probe and store without a lock. A slot is two 64-bit
// words, each read and written whole: the packed data, and the key XORed with
// the data. A probe reads data, then check, and hits only when the two give
// the key back, so a slot whose words come from two different writers matches
// no key and is never taken for a hit.
#include "search/trans.h"

#include <cstdint>
#include <cstdlib>

#include "core/memory.h"
#include "core/output.h"
#include "core/relaxed.h"
#include "platform/platform.h"
#include "position/move.h"
#include "search/value.h"

TransTable trans_table;

namespace {

// Data word layout: bits 0-15 move, 16-23 depth, 24-31 flags (bits 0-1
// bound, 4-7 date), 32-47 value (int16), 48-63 counter.
struct EntryData {
    int move;
    int depth;
    int flags;
    int value;
    int counter;
};

constexpr int ClusterSize = 4;
constexpr int EntriesPerMegabyte = 65536;

inline uint64_t data_pack(const EntryData& e) {
    return uint64_t(uint16_t(e.move)) | uint64_t(uint8_t(e.depth)) << 16 |
           uint64_t(uint8_t(e.flags)) << 24 | uint64_t(uint16_t(int16_t(e.value))) << 32 |
           uint64_t(uint16_t(e.counter)) << 48;
}

inline EntryData data_unpack(uint64_t data) {
    return {int(data & 0xFFFF), int((data >> 16) & 0xFF), int((data >> 24) & 0xFF),
            int(int16_t(uint16_t(data >> 32))), int(data >> 48)};
}

const uint64_t empty_data = data_pack({MoveNone, 128, 0, ValueNone, 0});

inline uint64_t slot_load(uint64_t& word) {
    return relaxed_load(word);
}

inline void slot_write(TransSlot& slot, HashKey key, uint64_t data) {
    relaxed_store(slot.data, data);
    relaxed_store(slot.check, key ^ data);
}

inline TransSlot* cluster_of(HashKey key) {
    return trans_table.entries + (uint32_t(key) & trans_table.mask);
}

inline int entry_bound(const EntryData& e) {
    return e.flags & BoundMask;
}
inline int entry_date(const EntryData& e) {
    return e.flags >> 4;
}

// The int16 field cannot hold every shifted score at a great height: keep the
// sign and size instead of letting it wrap.
inline int value_clamp(int value) {
    return value > 32767 ? 32767 : value < -32767 ? -32767 : value;
}

void used_clear() {
    for (TransUsed& used : trans_table.used) used.count.store(0, std::memory_order_relaxed);
}

// Only the storing thread writes its count: a plain increment, no locked add.
inline void used_add(int writer) {
    std::atomic<int>& count = trans_table.used[writer].count;
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void age_set() {
    for (int d = 0; d < 16; d++) trans_table.age[d] = (trans_table.date - d + 16) % 16;
}

} // namespace

void trans_init() {
    trans_table.entries = nullptr;
    trans_table.memory = nullptr;
    trans_table.size = 0;
    trans_table.mask = 0;
    trans_table.date = 0;
    age_set();
    used_clear();
}

namespace {

constexpr uint64_t MinimumEntries = 16 * EntriesPerMegabyte;

// The smallest power of two of entries, 16 MB at least, that holds the
// megabytes asked for.
uint64_t entries_wanted(int megabytes) {
    uint64_t wanted = uint64_t(megabytes > 0 ? megabytes : 0) * EntriesPerMegabyte;
    uint64_t size = MinimumEntries;
    while (size < wanted) size *= 2;
    return size;
}

int megabytes_of(uint64_t entries) {
    return int(entries / EntriesPerMegabyte);
}

// Memory for size entries, with room to align them to a cache line; none
// when it cannot be had.
void* table_memory(uint64_t size) {
    uint64_t bytes = size * sizeof(TransSlot) + 63;
    void* memory = my_try_malloc(bytes);
    if (memory != nullptr) platform_prefer_large_pages(memory, size_t(bytes));
    return memory;
}

void table_attach(void* memory, uint64_t size) {
    trans_table.memory = memory;
    trans_table.entries = reinterpret_cast<TransSlot*>((uintptr_t(memory) + 63) & ~uintptr_t(63));
    trans_table.size = uint32_t(size);
    trans_table.mask = uint32_t(size - ClusterSize);
}

} // namespace

// Sizes the table for megabytes: the size asked for, or the largest power of
// two down to 16 MB that can be had. A new table is allocated before the old
// one goes; when the size asked for does not fit beside it, the old table
// goes first and that size and each smaller one are tried alone, so that at
// worst the old size, which fitted, is made again. The size in use is kept
// as it is. Whatever the outcome, the table starts empty, and a table other
// than the one asked for is reported once.
void trans_alloc(int megabytes) {
    uint64_t wanted = entries_wanted(megabytes);
    for (uint64_t size = wanted; size >= MinimumEntries; size /= 2) {
        if (size == trans_table.size) break;
        void* memory = table_memory(size);
        if (memory == nullptr && trans_table.size != 0) {
            trans_free();
            memory = table_memory(size);
        }
        if (memory != nullptr) {
            trans_free();
            table_attach(memory, size);
            break;
        }
    }
    trans_clear();
    if (trans_table.size == wanted) return;
    if (trans_table.size == 0)
        error_report("trans_alloc(): cannot allocate %d MB, searching without a table\n",
                     megabytes_of(wanted));
    else
        error_report("trans_alloc(): cannot allocate %d MB, using %d MB\n", megabytes_of(wanted),
                     megabytes_of(trans_table.size));
}

void trans_free() {
    std::free(trans_table.memory);
    trans_table.memory = nullptr;
    trans_table.entries = nullptr;
    trans_table.size = 0;
    trans_table.mask = 0;
}

void trans_clear() {
    trans_table.date = 0;
    age_set();
    used_clear();
    for (uint32_t i = 0; i < trans_table.size; i++) {
        trans_table.entries[i].data = empty_data;
        trans_table.entries[i].check = empty_data; // key 0
    }
}

void trans_new_search() {
    trans_table.date = (trans_table.date + 1) % 16;
    age_set();
    used_clear();
}

int trans_used() {
    int used = 0;
    for (const TransUsed& u : trans_table.used) used += u.count.load(std::memory_order_relaxed);
    return used;
}

double trans_hashfull() {
    if (trans_table.size == 0) return 0.0;
    return double(trans_used()) / trans_table.size * 1000.0;
}

// A hit refreshes the entry: its counter grows within a search and halves
// when found in a later one, and it takes the current date.
bool trans_probe(HashKey key, int& move, int& depth, int& bound, int& value) {
    if (trans_table.entries == nullptr) return false;
    TransSlot* cluster = cluster_of(key);
    int date = trans_table.date;
    for (int i = 0; i < ClusterSize; i++) {
        uint64_t data = slot_load(cluster[i].data);
        if ((slot_load(cluster[i].check) ^ data) != key) continue;
        EntryData e = data_unpack(data);
        e.counter = entry_date(e) == date ? (e.counter + 1) & 0xFFFF : e.counter >> 1;
        e.flags = entry_bound(e) | date << 4;
        slot_write(cluster[i], key, data_pack(e));
        move = e.move;
        depth = e.depth;
        bound = entry_bound(e);
        value = e.value;
        return true;
    }
    return false;
}

// A deeper entry keeps its result when a shallower one is stored for its
// key. With two threads only an exact one does: the helper runs plies ahead
// of the main thread, and its deep bounds seldom answer the main thread's
// windows; kept, they would make the main thread drop every result it finds
// at those positions and search them again at each transposition, which in
// queen endings multiplies its work many times over. A deep exact entry
// never stands in the way, since it answers every shallower non-PV probe.
inline bool keeps_deeper_result(int bound) {
    return KAVO_THREADS == 1 || bound == BoundExact;
}

// An entry of the same key is updated in place; otherwise the cluster's entry
// that is oldest, then shallowest and least used, is replaced, an exact entry
// counting one search younger.
void trans_store(HashKey key, int move, int depth, int bound, int value, int writer) {
    if (trans_table.entries == nullptr) return;
    TransSlot* cluster = cluster_of(key);
    int date = trans_table.date;
    depth &= 0xFF;
    value = value_clamp(value);

    for (int i = 0; i < ClusterSize; i++) {
        uint64_t data = slot_load(cluster[i].data);
        if ((slot_load(cluster[i].check) ^ data) != key) continue;
        EntryData e = data_unpack(data);
        if (entry_date(e) == date) {
            e.counter = (e.counter + 1) & 0xFFFF;
        } else {
            e.counter >>= 1;
            used_add(writer);
        }
        if (e.depth > depth && keeps_deeper_result(entry_bound(e))) {
            if (e.move == MoveNone) e.move = move;
            e.flags = entry_bound(e) | date << 4;
        } else {
            if (move != MoveNone) e.move = move;
            e.depth = depth;
            e.value = value;
            e.flags = bound | date << 4;
        }
        slot_write(cluster[i], key, data_pack(e));
        return;
    }

    int best = 0;
    int best_score = 0;
    int best_date = 0;
    for (int i = 0; i < ClusterSize; i++) {
        EntryData e = data_unpack(slot_load(cluster[i].data));
        int score = trans_table.age[entry_date(e)] * 65536 - e.depth - e.counter;
        if (entry_bound(e) == BoundExact) score -= 65536;
        if (i == 0 || score > best_score) {
            best = i;
            best_score = score;
            best_date = entry_date(e);
        }
    }
    slot_write(cluster[best], key, data_pack({move, depth, bound | date << 4, value, 0}));
    if (best_date != date) used_add(writer);
}

// Mate scores become distances from the stored node; large advantages are
// shifted by 40 a ply so that the same one found nearer the root counts more.
// The null move's capped result (ValueMateBound) passes unchanged.
int value_to_trans(int value, int height) {
    if (value < -ValueWinBound) {
        if (value < -ValueMateBound) return value - height;
        if (value == -ValueMateBound) return value;
        return value - 40 * height;
    }
    if (value > ValueWinBound) {
        if (value > ValueMateBound) return value + height;
        if (value == ValueMateBound) return value;
        return value + 40 * height;
    }
    return value;
}

int value_from_trans(int value, int height) {
    if (value < -ValueWinBound) {
        if (value < -ValueMateBound) return value + height;
        if (value == -ValueMateBound) return value;
        return value + 40 * height;
    }
    if (value > ValueWinBound) {
        if (value > ValueMateBound) return value - height;
        if (value == ValueMateBound) return value;
        return value - 40 * height;
    }
    return value;
}

TransEntry trans_entry_read(uint32_t index) {
    TransSlot& slot = trans_table.entries[index];
    uint64_t data = slot_load(slot.data);
    HashKey key = slot_load(slot.check) ^ data;
    EntryData e = data_unpack(data);
    return {uint32_t(key),    uint32_t(key >> 32), uint16_t(e.move),   uint8_t(e.depth),
            uint8_t(e.flags), int16_t(e.value),    uint16_t(e.counter)};
}

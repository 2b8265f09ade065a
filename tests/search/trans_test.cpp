#include <gtest/gtest.h>

#include "core/option.h"
#include "search/trans.h"
#include "search/value.h"
#include "test_util.h"

namespace {

constexpr uint32_t ClusterLo = 0x1230; // every key below shares this cluster

HashKey key_of(uint32_t hi) {
    return HashKey(hi) << 32 | ClusterLo;
}

// The slot of the cluster that holds key, or -1.
int slot_of(HashKey key) {
    uint32_t first = ClusterLo & trans_table.mask;
    for (int i = 0; i < 4; i++) {
        TransEntry e = trans_entry_read(first + i);
        if (e.key_lo == uint32_t(key) && e.key_hi == uint32_t(key >> 32)) return i;
    }
    return -1;
}

TransEntry entry_of(HashKey key) {
    int slot = slot_of(key);
    EXPECT_GE(slot, 0);
    return trans_entry_read((ClusterLo & trans_table.mask) + (slot < 0 ? 0 : slot));
}

class Trans : public ::testing::Test {
  protected:
    void SetUp() override {
        test_engine_setup();
        trans_clear();
        trans_new_search();
    }
};

} // namespace

TEST_F(Trans, ClearedEntryIsEmpty) {
    TransEntry e = trans_entry_read(ClusterLo);
    EXPECT_EQ(e.key_lo, 0u);
    EXPECT_EQ(e.key_hi, 0u);
    EXPECT_EQ(e.move, 0);
    EXPECT_EQ(e.depth, 128);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.value, ValueNone);
    EXPECT_EQ(e.counter, 0);
}

// Hits count up within a search, halve in a later one, and take the date.
TEST_F(Trans, ProbeFindsStoreAndRefreshesIt) {
    HashKey key = key_of(7);
    int move = 0, depth = 0, bound = 0, value = 0;
    EXPECT_FALSE(trans_probe(key, move, depth, bound, value));
    trans_store(key, 0x123, 5, BoundLower, -77);
    ASSERT_TRUE(trans_probe(key, move, depth, bound, value));
    EXPECT_EQ(move, 0x123);
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(bound, BoundLower);
    EXPECT_EQ(value, -77);
    EXPECT_FALSE(trans_probe(key_of(8), move, depth, bound, value));
    EXPECT_FALSE(trans_probe(key ^ 4, move, depth, bound, value)); // same cluster, other low half

    trans_probe(key, move, depth, bound, value);
    trans_probe(key, move, depth, bound, value);
    EXPECT_EQ(entry_of(key).counter, 3);
    trans_new_search();
    trans_probe(key, move, depth, bound, value);
    EXPECT_EQ(entry_of(key).counter, 1);
    EXPECT_EQ(entry_of(key).flags, BoundLower | trans_table.date << 4);

    // sixteen searches later the date comes round again and looks current
    for (int i = 0; i < 16; i++) trans_new_search();
    trans_probe(key, move, depth, bound, value);
    EXPECT_EQ(entry_of(key).counter, 2);
}

TEST_F(Trans, StoreOverSameKey) {
    HashKey key = key_of(1);
    trans_store(key, 0x111, 6, BoundLower, 50);
    trans_store(key, 0, 8, BoundExact, 60); // deeper: new result, old move kept
    TransEntry e = entry_of(key);
    EXPECT_EQ(e.move, 0x111);
    EXPECT_EQ(e.depth, 8);
    EXPECT_EQ(e.flags & BoundMask, BoundExact);
    EXPECT_EQ(e.value, 60);
    EXPECT_EQ(e.counter, 1);

    trans_new_search();
    trans_store(key, 0x222, 3, BoundUpper, -10); // shallower: only the date changes
    e = entry_of(key);
    EXPECT_EQ(e.move, 0x111);
    EXPECT_EQ(e.depth, 8);
    EXPECT_EQ(e.flags, BoundExact | trans_table.date << 4);
    EXPECT_EQ(e.value, 60);
    EXPECT_EQ(e.counter, 0);
    EXPECT_EQ(trans_used(), 1);

    HashKey other = key_of(2);
    trans_store(other, 0, 8, BoundUpper, 5);
    trans_store(other, 0x333, 3, BoundLower, 9); // shallower fills in a missing move
    e = entry_of(other);
    EXPECT_EQ(e.move, 0x333);
    EXPECT_EQ(e.depth, 8);
    EXPECT_EQ(e.flags & BoundMask, BoundUpper);
    EXPECT_EQ(e.value, 5);
    trans_store(other, 0, 8, BoundLower, 12); // equal depth overwrites, move 0 keeps the old one
    e = entry_of(other);
    EXPECT_EQ(e.move, 0x333);
    EXPECT_EQ(e.flags & BoundMask, BoundLower);
    EXPECT_EQ(e.value, 12);
}

// Within one search the smallest depth + counter among non-exact entries goes.
TEST_F(Trans, ReplacementWithinOneSearch) {
    int move, depth, bound, value;
    trans_store(key_of(1), 0, 2, BoundLower, 0);
    trans_store(key_of(2), 0, 4, BoundUpper, 0);
    trans_store(key_of(3), 0, 1, BoundExact, 0);
    trans_store(key_of(4), 0, 5, BoundLower, 0);
    for (int i = 0; i < 3; i++) trans_probe(key_of(1), move, depth, bound, value); // 2 + 3
    trans_store(key_of(5), 0, 9, BoundLower, 0);
    EXPECT_EQ(slot_of(key_of(2)), -1); // 4 + 0 is the smallest non-exact
    EXPECT_EQ(slot_of(key_of(5)), 1);

    // only when all four are exact does an exact entry go, by depth + counter
    trans_clear();
    trans_new_search();
    const int depths[4] = {3, 2, 6, 2};
    for (uint32_t i = 0; i < 4; i++) trans_store(key_of(10 + i), 0, depths[i], BoundExact, 0);
    trans_store(key_of(20), 0, 1, BoundLower, 0);
    EXPECT_EQ(slot_of(key_of(20)), 1); // the first of the two equal scores
}

TEST_F(Trans, ReplacementPrefersOlderSearches) {
    int move, depth, bound, value;
    for (uint32_t i = 0; i < 4; i++) trans_store(key_of(1 + i), 0, i == 2 ? 200 : 1, BoundLower, 0);
    trans_new_search();
    for (uint32_t i = 0; i < 4; i++)
        if (i != 2) trans_probe(key_of(1 + i), move, depth, bound, value);
    // the deep entry of the last search goes before the shallow current ones
    trans_store(key_of(9), 0, 1, BoundLower, 0);
    EXPECT_EQ(slot_of(key_of(9)), 2);

    // an exact entry counts one search younger: a current shallow one goes first
    trans_clear();
    trans_new_search();
    trans_store(key_of(1), 0, 10, BoundExact, 0);
    trans_new_search();
    for (uint32_t i = 2; i <= 4; i++) trans_store(key_of(i), 0, 1, BoundLower, 0);
    trans_store(key_of(9), 0, 1, BoundLower, 0);
    EXPECT_EQ(slot_of(key_of(9)), 1);
    EXPECT_EQ(slot_of(key_of(1)), 0);
}

TEST_F(Trans, HashfullCountsStoresOfThisSearch) {
    int move, depth, bound, value;
    trans_store(key_of(1), 0, 1, BoundLower, 0);
    trans_store(key_of(2), 0, 1, BoundLower, 0);
    trans_store(key_of(2), 0, 2, BoundLower, 0); // same search again: not counted
    EXPECT_DOUBLE_EQ(trans_hashfull(), 2.0 / trans_table.size * 1000.0);
    trans_new_search();
    EXPECT_EQ(trans_hashfull(), 0.0);
    trans_probe(key_of(1), move, depth, bound, value); // probes never count
    EXPECT_EQ(trans_hashfull(), 0.0);
    trans_store(key_of(2), 0, 1, BoundLower, 0); // an entry of the last search stamped anew
    EXPECT_EQ(trans_used(), 1);
    trans_store(key_of(1), 0, 1, BoundLower, 0); // the probe already gave it this date
    EXPECT_EQ(trans_used(), 1);
}

TEST(TransValue, Conversion) {
    struct Case {
        int value, height, stored;
    };
    const Case cases[] = {
        {value_mate_in(8), 3, value_mate_in(5)},
        {value_mated_in(8), 3, value_mated_in(5)},
        {ValueMateBound, 9, ValueMateBound},
        {-ValueMateBound, 9, -ValueMateBound},
        {5000, 10, 5400},
        {-5000, 10, -5400},
        {3000, 10, 3000},
        {-3000, 10, -3000},
        {3001, 1, 3041},
        {0, 50, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_to_trans(c.value, c.height), c.stored) << c.value << " " << c.height;
        EXPECT_EQ(value_from_trans(c.stored, c.height), c.value) << c.value << " " << c.height;
    }
    EXPECT_EQ(value_from_trans(value_mate_in(5), 7), value_mate_in(12));
    EXPECT_EQ(value_from_trans(5400, 4), 5240);
}

TEST_F(Trans, StoredValueSaturatesInsteadOfWrapping) {
    int move, depth, bound, value;
    trans_store(key_of(1), 0, 1, BoundLower, value_to_trans(29000, 200));
    trans_store(key_of(2), 0, 1, BoundUpper, value_to_trans(-29000, 200));
    ASSERT_TRUE(trans_probe(key_of(1), move, depth, bound, value));
    EXPECT_EQ(value, 32767);
    ASSERT_TRUE(trans_probe(key_of(2), move, depth, bound, value));
    EXPECT_EQ(value, -32767);
}

TEST(TransSize, HashOptionSizesTable) {
    test_engine_setup();
    const struct {
        const char* hash;
        uint32_t entries;
    } cases[] = {{"64", 4194304}, {"100", 8388608}, {"16", 1048576}, {"1", 1048576}};
    // each size replaces the table before it
    for (const auto& c : cases) {
        option_set("Hash", c.hash);
        trans_alloc(option_hash_megabytes());
        EXPECT_EQ(trans_table.size, c.entries) << c.hash;
        EXPECT_EQ(trans_table.mask, c.entries - 4) << c.hash;
        EXPECT_EQ(trans_table.date, 0);
    }

    // a table asked for again at its own size starts empty
    int move, depth, bound, value;
    trans_new_search();
    trans_store(0x1234, 1, 1, BoundExact, 1);
    ASSERT_TRUE(trans_probe(0x1234, move, depth, bound, value));
    trans_alloc(option_hash_megabytes());
    EXPECT_FALSE(trans_probe(0x1234, move, depth, bound, value));
    EXPECT_EQ(trans_table.size, 1048576u);
    EXPECT_EQ(trans_table.date, 0);

    // without memory the table is never touched
    trans_free();
    trans_store(0x1234, 1, 1, BoundExact, 1);
    EXPECT_FALSE(trans_probe(0x1234, move, depth, bound, value));
    EXPECT_FALSE(trans_probe(0, move, depth, bound, value));
    EXPECT_EQ(trans_hashfull(), 0.0);

    option_set("Hash", "64");
    trans_alloc(option_hash_megabytes());
    EXPECT_EQ(trans_table.size, 4194304u);
}

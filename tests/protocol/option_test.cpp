// The option table and the search parameters pushed from it.
#include <gtest/gtest.h>

#include <string>

#include "core/option.h"
#include "search/search.h"
#include "search/thread.h"
#include "test_util.h"

namespace {

// Restores every option's default after each test.
class Options : public testing::Test {
  protected:
    void SetUp() override { test_engine_setup(); }
    void TearDown() override {
        option_init();
        test_options_apply();
    }

    // Runs on the shared thread_context[0], so each call replaces its board and empties its root
    // move list before the parameters are read. The board matters because the extended futility
    // margin depends on the pieces on it. The result is returned by value, so a later call does
    // not change it.
    SearchParams params_for(const char* fen) {
        thread_context[0].board = test_board(fen);
        thread_context[0].root.moves.size = 0;
        search_params_read(thread_context[0]);
        return thread_context[0].params;
    }
};

} // namespace

TEST_F(Options, NamesMatchIgnoringCaseOnly) {
    EXPECT_TRUE(string_equal("Hash", "hASH"));
    EXPECT_FALSE(string_equal("Hash", "Hash "));
    EXPECT_FALSE(string_equal("Hash", "Has"));
    EXPECT_TRUE(option_set("hash", "128"));
    EXPECT_STREQ(option_get("Hash"), "128");
    EXPECT_FALSE(option_set("Nonexistent", "1"));
    EXPECT_FALSE(option_set(" Hash", "1"));
    // Compares addresses, which ties this option to index 5: reordering option_table breaks the
    // check.
    EXPECT_EQ(option_find("history threshold"), &option_table[5]);
    // The doubled space is enough to miss, as spaces inside a name are compared like any other
    // character.
    EXPECT_EQ(option_find("Kavo  Exchange Bonus"), nullptr);
}

TEST_F(Options, ValuesReadAsNumbersAndTruthValues) {
    struct Case {
        const char* value;
        bool truth;
        int number;
    };
    // Truth and number are read independently from the same text: "YES" is true yet counts as 0,
    // while "12abc" gives 12 from its leading digits but is not true. Numbers beyond the int range
    // saturate at its ends.
    const Case cases[] = {{"true", true, 0},
                          {"YES", true, 0},
                          {"1", true, 1},
                          {"False", false, 0},
                          {"no", false, 0},
                          {"0", false, 0},
                          {"maybe", false, 0},
                          {"12abc", false, 12},
                          {"", false, 0},
                          {" -7", false, -7},
                          {"99999999999", false, 2147483647},
                          {"-99999999999", false, -2147483647 - 1}};
    for (const Case& c : cases) {
        option_set("Futility Pruning", c.value);
        EXPECT_EQ(option_get_bool("Futility Pruning"), c.truth) << c.value;
        EXPECT_EQ(option_get_int("Futility Pruning"), c.number) << c.value;
    }
    // Out of range values are kept as given and clamped only where used.
    option_set("Hash", "2");
    // The table still holds the text "2"; only option_hash_megabytes() raises it to 16.
    EXPECT_STREQ(option_get("Hash"), "2");
    EXPECT_EQ(option_hash_megabytes(), 16);
    option_set("MultiPV", "50");
    EXPECT_EQ(option_multipv(), 10);
    option_set("MultiPV", "-3");
    EXPECT_EQ(option_multipv(), 1);
}

TEST_F(Options, UnknownNameReportsOnGet) {
    testing::internal::CaptureStderr();
    option_get("Threads");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "option_get(): unknown option \"Threads\"\n");
}

TEST_F(Options, SearchParameters) {
    const char* start = StartFen;
    EXPECT_EQ(params_for(start).history_threshold, DefaultHistoryThreshold);
    test_option_set("History Threshold", "0");
    EXPECT_EQ(params_for(start).history_threshold, 0);
    test_option_set("History Threshold", "100");
    // The option is scaled rather than used raw: 0 stays 0 and 100 becomes 16384.
    EXPECT_EQ(params_for(start).history_threshold, 16384);

    EXPECT_TRUE(params_for(start).futility_enabled);
    // A word that is no truth value turns the pruning off, and the margin keeps its 100.
    test_option_set("Futility Pruning", "maybe");
    EXPECT_FALSE(params_for(start).futility_enabled);
    EXPECT_EQ(params_for(start).futility_margin, 100);

    // Without queens and with a minor piece the extended margin is capped at 240.
    EXPECT_EQ(params_for("r3k3/pp6/8/8/8/5N2/PP6/R3K3 w - - 0 1").extended_futility_margin, 240);
    EXPECT_EQ(params_for("r3k3/pp6/8/8/8/5N2/PP6/R2QK3 w - - 0 1").extended_futility_margin, 300);
    EXPECT_EQ(params_for("r3k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1").extended_futility_margin, 300);
    test_option_set("Extended Futility Margin", "200");
    // The cap only lowers: 200 is already under 240 and passes unchanged, though this position has
    // the minor piece and no queens.
    EXPECT_EQ(params_for("r3k3/pp6/8/8/8/5N2/PP6/R3K3 w - - 0 1").extended_futility_margin, 200);
}

// The second search thread, in the two-thread core: woken for every search,
// stopped with the main thread, waited for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"
#include "search/value.h"
#include "test_util.h"

namespace {

static_assert(ThreadCount == 2);

class SecondThread : public testing::Test {
  protected:
    void SetUp() override {
        test_engine_setup();
        ASSERT_TRUE(board_from_fen(board_, StartFen));
    }

    // A search of the game board to the given depth (0: until stopped),
    // of the root moves named, or of every one.
    void search(int depth, const std::vector<const char*>& searchmoves = {}) {
        search_clear();
        for (const char* text : searchmoves)
            movelist_add(search_limits.searchmoves, text_move(board_, text));
        if (depth > 0) {
            search_limits.depth_limited = true;
            search_limits.depth_limit = depth;
        } else {
            search_limits.infinite = true;
        }
        testing::internal::CaptureStdout();
        search_start(board_, search_limits);
        testing::internal::GetCapturedStdout();
        threads_wait();
    }

    const ThreadContext& second() const { return thread_context[1]; }

    Board board_;
};

} // namespace

TEST_F(SecondThread, EverySearchUsesIt) {
    for (int round = 0; round < 3; round++) {
        search(6);
        EXPECT_TRUE(second().control.finished.load()) << round;
        EXPECT_GT(second().info.nodes.load(), 0) << round;
        EXPECT_NE(thread_context[0].reported_best.move, MoveNone) << round;
        // The answer's speed adds both threads' own, each over its time,
        // however short the search.
        double main_speed = thread_context[0].info.speed.load();
        double second_speed = second().info.speed.load();
        EXPECT_GT(main_speed, 0.0) << round;
        EXPECT_GT(second_speed, 0.0) << round;
        EXPECT_DOUBLE_EQ(search_answer().speed, main_speed + second_speed) << round;
    }
}

// Under "searchmoves" the second thread, which takes the root moves the
// main thread has not come to, takes only moves of the list.
TEST_F(SecondThread, KeepsToTheSearchmoves) {
    search(7, {"b1c3", "a2a4"});
    const MoveList allowed = search_limits.searchmoves;
    for (const ThreadContext& tc : thread_context) {
        EXPECT_EQ(tc.root.moves.size, 2) << tc.index;
        for (int i = 0; i < tc.root.moves.size; i++)
            EXPECT_TRUE(movelist_contains(allowed, tc.root.moves.move[i])) << tc.index;
        EXPECT_TRUE(movelist_contains(allowed, tc.root_best.move)) << tc.index;
        EXPECT_GT(tc.info.nodes.load(), 0) << tc.index;
    }
}

TEST_F(SecondThread, StopEndsBothSearches) {
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        threads_stop(); // as "stop" does
    });
    search(0);
    stopper.join();
    EXPECT_TRUE(second().control.finished.load());
    EXPECT_GT(second().info.nodes.load(), 0);
    EXPECT_GT(thread_context[0].info.nodes.load(), 0);
}

// Two threads storing into the same slot while a third probes it: a probe
// only ever sees a move and a value that one store wrote together.
TEST(SharedTable, ProbesNeverSeeTornEntries) {
    test_engine_setup();
    const HashKey key = 0x0123456789ABCDEFULL;
    trans_store(key, 1000, 5, BoundExact, 1000);
    std::atomic<bool> done{false};
    std::atomic<int> stores[2] = {0, 0};
    auto writer = [&](int index) {
        const int base = 1000 * (index + 1);
        for (int i = 0; !done.load(std::memory_order_relaxed); i++) {
            int n = base + i % 100;
            trans_store(key, n, 5, BoundExact, n);
            stores[index].fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    // Probe until both writers have stored many times, however the
    // threads are scheduled.
    int probes = 0, torn = 0;
    while (probes < 100000 || stores[0].load() < 10000 || stores[1].load() < 10000) {
        int move, depth, bound, value;
        probes++;
        if (!trans_probe(key, move, depth, bound, value)) continue;
        if (move != value || depth != 5 || bound != BoundExact) torn++;
    }
    done = true;
    a.join();
    b.join();
    EXPECT_EQ(torn, 0);
}

// With two threads a deeper bound gives way to a shallower result stored for
// its key: the helper's deep bounds must not keep the main thread's results
// out. A deeper exact entry still keeps its result, and a move of 0 still
// keeps the old move.
TEST(SharedTable, ShallowerResultReplacesDeeperBound) {
    test_engine_setup();
    const HashKey key = 0x0F1E2D3C4B5A6978ULL;
    auto expect_entry = [&](int move, int depth, int bound, int value) {
        int m, d, b, v;
        ASSERT_TRUE(trans_probe(key, m, d, b, v));
        EXPECT_EQ(m, move);
        EXPECT_EQ(d, depth);
        EXPECT_EQ(b, bound);
        EXPECT_EQ(v, value);
    };
    trans_store(key, 0x111, 9, BoundLower, 300);
    trans_store(key, 0, 4, BoundUpper, 120);
    expect_entry(0x111, 4, BoundUpper, 120);

    trans_store(key, 0x222, 6, BoundExact, 80);
    trans_store(key, 0x333, 2, BoundLower, 500);
    expect_entry(0x222, 6, BoundExact, 80);
}

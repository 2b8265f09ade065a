// The table's size through the running program: a "Hash" that cannot be had
// gives the largest table that can, reported once on the error stream, and a
// change that cannot be met makes the table there was again. On Linux the
// program's address space is limited to make the allocations fail; the
// 32-bit Windows program meets the end of its own address space. Sanitizers
// need more address space than the limits allow, and so does an emulator,
// which lays out the program's address space itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "protocol/engine_process.h"

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KAVO_LIMITED_ADDRESS_SPACE 1
#endif

namespace {

constexpr uint64_t Megabyte = uint64_t(1) << 20;

// A cross build's tests start the engine through an emulator.
bool emulated() {
    return KAVO_ENGINE_RUNNER[0] != '\0';
}

// A started kavo1 (whose fixed-depth searches are repeatable) with its
// banner read.
struct Engine {
    EngineProcess process{KAVO1_PATH};
    Engine() { process.read_banner(); }

    void send(const std::string& line) { process.send(line); }
    void sync() { EXPECT_TRUE(process.sync()); }
    // At the command loop, and the table not yet allocated.
    void sync_uninitialised() { EXPECT_TRUE(process.send("uci") && process.read_until("uciok")); }

    // Every line on the error stream so far: after a sync, all the engine
    // wrote before its answer is in the pipe.
    std::vector<std::string> errors() {
        std::vector<std::string> lines;
        while (std::optional<std::string> line = process.read_error_line(300))
            lines.push_back(*line);
        return lines;
    }

    // What a fixed-depth search shows of the table: its node count, and how
    // full the table it used is ("nodes N hashfull H").
    std::string search_figures() {
        send("position startpos");
        send("go depth 10");
        std::vector<std::string> lines;
        process.read_until("bestmove", EngineTimeoutMs, &lines);
        long long nodes = -1;
        int hashfull = -1;
        for (const std::string& line : lines) {
            std::sscanf(line.c_str(), "info time %*s nodes %lld nps", &nodes);
            std::sscanf(line.c_str(), "info hashfull %d", &hashfull);
        }
        return "nodes " + std::to_string(nodes) + " hashfull " + std::to_string(hashfull);
    }

    // Where the address space can be limited: room for headroom more bytes.
    void limit([[maybe_unused]] uint64_t headroom) {
#ifdef KAVO_LIMITED_ADDRESS_SPACE
        EXPECT_TRUE(process.limit_address_space(headroom));
#endif
    }
};

// The megabytes N of "trans_alloc(): cannot allocate 4096 MB, using N MB",
// or -1 for any other line.
int megabytes_taken(const std::string& line) {
    const std::string head = "trans_alloc(): cannot allocate 4096 MB, using ";
    int taken = -1;
    std::sscanf(line.c_str(), (head + "%d").c_str(), &taken);
    return line == head + std::to_string(taken) + " MB" ? taken : -1;
}

// Sets "Hash" to value in an engine whose address space leaves it
// headroom: after the first allocation (64 MB by default) or, at_start,
// before it, so that the start-up allocation is the one to meet the limit.
void hash_set(Engine& engine, const std::string& value, bool at_start, uint64_t headroom) {
    if (at_start)
        engine.sync_uninitialised();
    else
        engine.sync();
    engine.limit(headroom);
    engine.send("setoption name Hash value " + value);
    engine.sync();
}

} // namespace

// "Hash" 4096 where it cannot be had, at a change and at the start-up
// allocation: the largest power of two that fits is taken and said once,
// and the engine searches as with that size set directly. Under the limit
// 256 MB fit, 512 MB do not, even with the old table gone.
TEST(HashProtocolSlow, HashBeyondReachTakesTheLargestTableThatFits) {
#if !defined(KAVO_LIMITED_ADDRESS_SPACE) && !(defined(_WIN32) && !defined(_WIN64))
    GTEST_SKIP() << "no address-space limit here";
#endif
    if (emulated()) GTEST_SKIP() << "an emulator's address space is its own";
    const uint64_t headroom = 300 * Megabyte;
    for (bool at_start : {false, true}) {
        Engine fallback;
        hash_set(fallback, "4096", at_start, headroom);
        std::vector<std::string> errors = fallback.errors();
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        int taken = megabytes_taken(errors[0]);
#ifdef KAVO_LIMITED_ADDRESS_SPACE
        EXPECT_EQ(taken, 256) << errors[0];
#endif
        ASSERT_GE(taken, 16) << errors[0];
        ASSERT_LT(taken, 4096) << errors[0];
        std::string figures = fallback.search_figures();

        Engine direct;
        hash_set(direct, std::to_string(taken), at_start, headroom);
        EXPECT_EQ(direct.errors(), std::vector<std::string>{}) << at_start;
        EXPECT_EQ(direct.search_figures(), figures) << at_start;
        // The figures tell the sizes apart: a small table shows another fill.
        direct.send("setoption name Hash value 16");
        EXPECT_NE(direct.search_figures(), figures) << at_start;
    }
}

// A larger table that cannot be had beside the 64 MB one in use: the old
// table goes and the size asked for is tried alone, then the smaller ones,
// so the engine gets the largest that fits alone, the old size again at
// worst, and searches as with that size set directly.
TEST(HashProtocolSlow, LargerTableThatDoesNotFitBesideTheOldOne) {
#ifndef KAVO_LIMITED_ADDRESS_SPACE
    GTEST_SKIP() << "no address-space limit here";
#endif
    if (emulated()) GTEST_SKIP() << "an emulator's address space is its own";
    const struct {
        const char* hash;
        uint64_t headroom; // less than the table asked for
        int taken;
        std::vector<std::string> errors;
    } cases[] = {
        {"256", 220 * Megabyte, 256, {}},
        {"4096", 100 * Megabyte, 128, {"trans_alloc(): cannot allocate 4096 MB, using 128 MB"}},
        {"4096", 40 * Megabyte, 64, {"trans_alloc(): cannot allocate 4096 MB, using 64 MB"}},
    };
    for (const auto& c : cases) {
        Engine direct;
        direct.sync();
        direct.send("setoption name Hash value " + std::to_string(c.taken));
        std::string figures = direct.search_figures();

        Engine raised;
        hash_set(raised, c.hash, false, c.headroom);
        EXPECT_EQ(raised.errors(), c.errors) << c.hash;
        EXPECT_EQ(raised.search_figures(), figures) << c.hash << ", " << c.taken << " MB";
    }
}

// kavo2's second thread takes little address space: under one limit, set
// before the one-time set-up, both programs raise their 64 MB table to 256
// MB (once kavo2's thread reserved 72 MB, and kavo2 got 128 MB).
TEST(HashProtocol, SecondThreadLeavesRoomForTheSameTable) {
#ifndef KAVO_LIMITED_ADDRESS_SPACE
    GTEST_SKIP() << "no address-space limit here";
#endif
    if (emulated()) GTEST_SKIP() << "an emulator's address space is its own";
    for (const char* program : {KAVO1_PATH, KAVO2_PATH}) {
        EngineProcess engine(program);
        engine.read_banner();
        ASSERT_TRUE(engine.send("uci") && engine.read_until("uciok")) << program;
#ifdef KAVO_LIMITED_ADDRESS_SPACE
        ASSERT_TRUE(engine.limit_address_space(280 * Megabyte)) << program;
#endif
        ASSERT_TRUE(engine.sync()) << program;
        engine.send("setoption name Hash value 256");
        ASSERT_TRUE(engine.sync()) << program;
        EXPECT_EQ(engine.read_error_line(300), std::nullopt) << program;
        engine.send("quit");
        EXPECT_EQ(engine.wait_exit(), 0) << program;
    }
}

// A smaller table that does not fit beside the one in use takes its place:
// it is the size asked for, without a word, and the engine searches as with
// that size set directly.
TEST(HashProtocolSlow, SmallerTableTakesTheOldOnesPlace) {
#ifndef KAVO_LIMITED_ADDRESS_SPACE
    GTEST_SKIP() << "no address-space limit here";
#endif
    if (emulated()) GTEST_SKIP() << "an emulator's address space is its own";
    const struct {
        const char* held;
        const char* hash;
        uint64_t headroom; // less than the smaller table
    } cases[] = {
        {"256", "128", 100 * Megabyte},
        {"64", "16", 8 * Megabyte},
    };
    for (const auto& c : cases) {
        Engine direct;
        direct.sync();
        direct.send(std::string("setoption name Hash value ") + c.hash);
        std::string figures = direct.search_figures();

        Engine lowered;
        lowered.sync();
        lowered.send(std::string("setoption name Hash value ") + c.held);
        hash_set(lowered, c.hash, false, c.headroom);
        EXPECT_EQ(lowered.errors(), std::vector<std::string>{}) << c.hash;
        EXPECT_EQ(lowered.search_figures(), figures) << c.hash;
    }
}

// Without room for even 16 MB at start-up the engine searches without a
// table, and says so.
TEST(HashProtocol, NoRoomForAnyTable) {
#ifndef KAVO_LIMITED_ADDRESS_SPACE
    GTEST_SKIP() << "no address-space limit here";
#endif
    if (emulated()) GTEST_SKIP() << "an emulator's address space is its own";
    Engine engine;
    engine.sync_uninitialised();
    engine.limit(8 * Megabyte);
    engine.sync();
    EXPECT_EQ(engine.errors(),
              std::vector<std::string>{
                  "trans_alloc(): cannot allocate 64 MB, searching without a table"});
    std::string figures = engine.search_figures();
    EXPECT_NE(figures.find(" hashfull 0"), std::string::npos) << figures;
    EXPECT_EQ(figures.find("nodes -1"), std::string::npos) << figures;
}

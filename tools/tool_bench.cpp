// kavo-tool bench [depth]: a fixed set of positions searched to a fixed depth
// with one thread and a cleared table. The node total is the search's
// signature: any change to what the search does changes it.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "eval/material.h"
#include "eval/pawn.h"
#include "platform/platform.h"
#include "protocol/uci.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"
#include "tool.h"

namespace {

constexpr int BenchDepth = 10;

const char* const bench_positions[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    // Middlegames.
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1PB1N2/5PPP/R2Q2K1 w - - 0 18",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 4 9",
    "3r1rk1/p1q2ppp/1pn1p3/2b5/2P1N3/1P3N2/PB2QPPP/3R1RK1 b - - 0 17",
    // Tactics.
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "4r1k1/pp3ppp/2p5/8/2Pq4/1P4P1/P3QP1P/4R1K1 b - - 0 25",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/1p1k4/p1p5/P1P5/1P1K4/8/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "3k4/R7/8/3KP3/8/8/8/6r1 b - - 0 1",
    "8/8/8/4k3/8/8/2r5/K2Q4 w - - 0 1",
    "8/8/8/4k3/8/8/8/KBN5 w - - 0 1",
    "8/8/8/8/8/4k3/4p3/4K3 w - - 0 1",
    // Mates.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "k7/8/2K5/8/8/8/8/6Q1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 2 3",
};

} // namespace

int tool_bench(int argc, char** argv) {
    int depth = argc > 2 ? std::atoi(argv[2]) : BenchDepth;
    if (depth < 1 || depth > MaxDepth) {
        std::fprintf(stderr, "bench: depth must lie in 1..%d\n", MaxDepth);
        return 2;
    }
    int64_t nodes = 0;
    double elapsed = 0.0; // searching only, without the table clears
    for (const char* fen : bench_positions) {
        if (!board_from_fen(game_board, fen)) return 1;
        game_board_ok = true;
        trans_clear();
        threads_eval_caches_clear();
        search_clear();
        search_limits.depth_limited = true;
        search_limits.depth_limit = depth;
        // Standard output goes to the null device while the engine searches,
        // so that its info lines stay off the summary.
        int saved = platform_silence_stdout();
        double start = platform_real_time();
        search_start(game_board, search_limits);
        elapsed += platform_real_time() - start;
        platform_restore_stdout(saved);
        nodes += search_total_nodes();
    }
    std::printf("nodes %" PRId64 "\n", nodes);
    std::printf("nps %.0f\n", elapsed > 0.0 ? double(nodes) / elapsed : 0.0);
    return 0;
}

// The bench's positions, one FEN per line, for benchmarks that drive the
// engines through the protocol.
int tool_bench_positions(int, char**) {
    for (const char* fen : bench_positions) std::printf("%s\n", fen);
    return 0;
}

// Leaf counts of the legal move tree against published counts, and the
// perft tool's output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "position/perft.h"
#include "test_util.h"
#include "tree_walk.h"

namespace {

struct PerftCase {
    const char* fen;
    int depth;
    uint64_t nodes;
};

const PerftCase perft_cases[] = {
    // The standard positions.
    {StartFen, 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    // En passant that would expose the king along the rank or a diagonal,
    // and en passant that gives check.
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 4, 10276},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931},
    // En passant landing between a checking slider and the king blocks the
    // check, unless the captured pawn's square opens another line onto it.
    {"8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1", 3, 711},
    {"8/B7/8/8/3Pp3/R3k3/8/7K b - d3 0 1", 1, 4},
    // Castling that gives check, castling rights lost by captures, castling
    // through attacked squares.
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6399},
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 4, 7418},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
    // Promotions and under-promotions, out of check and giving check.
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19174},
    {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5, 38983},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5, 18135},
    // Discovered and double checks, stalemate and mate at the leaves.
    {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961},
    {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 43261},
    {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};

TEST(Perft, PublishedCounts) {
    for (const PerftCase& c : perft_cases) {
        Board board = test_board(c.fen);
        const Board before = board;
        EXPECT_EQ(perft(board, c.depth), c.nodes) << c.fen << " depth " << c.depth;
        EXPECT_EQ(board_difference(board, before), "") << c.fen;
    }
}

// The colour mirror of a position has the same tree.
TEST(Perft, MirrorGivesTheSameCounts) {
    for (const PerftCase& c : perft_cases) {
        if (c.nodes > 50000) continue;
        Board board = test_mirror(test_board(c.fen));
        EXPECT_EQ(perft(board, c.depth), c.nodes) << c.fen << " mirrored";
    }
}

#ifndef _WIN32 // these drive kavo-tool through POSIX shell pipelines
std::string run_tool(const std::string& arguments, const char* input = nullptr) {
    std::string command = KAVO_ENGINE_RUNNER " " KAVO_TOOL_PATH " " + arguments;
    if (input != nullptr) command = std::string("printf '") + input + "' | " + command;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}
#endif

TEST(PerftTool, DivideListsRootMovesInGenerationOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "drives kavo-tool through a POSIX shell pipeline";
#else
    std::string output = run_tool("divide 2 startpos");
    EXPECT_EQ(output.substr(0, 29), "b1a3 20\nb1c3 20\ng1f3 20\ng1h3 ");
    EXPECT_NE(output.find("\ne2e4 20\n"), std::string::npos);
    EXPECT_EQ(output.substr(output.size() - 10), "nodes 400\n");
#endif
}

TEST(PerftTool, PerftReadsEachLineOfInput) {
#ifdef _WIN32
    GTEST_SKIP() << "drives kavo-tool through a POSIX shell pipeline";
#else
    std::string output =
        run_tool("perft 2", "startpos\\n8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\\n");
    for (char& c : output)
        if (c == '\n') c = ' ';
    std::vector<std::string> lines = split_words(output);
    ASSERT_EQ(lines.size(), 8u) << output;
    EXPECT_EQ(lines[0] + " " + lines[1], "nodes 400");
    EXPECT_EQ(lines[2], "nps");
    EXPECT_EQ(lines[4] + " " + lines[5], "nodes 191");
    EXPECT_EQ(run_tool("perft 3 \"startpos moves e2e4\"").substr(0, 11), "nodes 13160");
    EXPECT_EQ(run_tool("perft x startpos 2>/dev/null"), "");
#endif
}

} // namespace

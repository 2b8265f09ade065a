// kavo-tool perft and divide: leaf counts of all legal move sequences, the
// check of generation and make/unmake against published counts.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "position/legal.h"
#include "position/make.h"
#include "position/perft.h"
#include "tool.h"

namespace {

// Counts the leaves of the move tree to a fixed depth, as one timed total or split by root move.
// The depth is parsed into this variable before any position is visited, because the visitor
// callback has no parameter for it. Both visitors then read it unchanged for each position.
int perft_depth = 0;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void perft_visit(Board& board, const char*) {
    auto start = std::chrono::steady_clock::now();
    uint64_t nodes = perft(board, perft_depth);
    double seconds = seconds_since(start);
    std::printf("nodes %llu\n", static_cast<unsigned long long>(nodes));
    std::printf("nps %llu\n",
                static_cast<unsigned long long>(seconds > 0 ? double(nodes) / seconds : 0));
    // Flushing lets a program reading through a pipe see this result before the next position
    // starts.
    std::fflush(stdout);
}

void divide_visit(Board& board, const char*) {
    MoveList list;
    generate_legal(list, board);
    uint64_t total = 0;
    for (int i = 0; i < list.size; i++) {
        UndoInfo undo;
        move_make(board, list.move[i], undo);
        // The root move uses up one ply: depth 3 leaves 2 here. This is why tool_divide demands a
        // depth of at least 1.
        const uint64_t nodes = perft(board, perft_depth - 1);
        // The list was generated for the root position, so the board must return to it before the
        // next move is made.
        move_unmake(board, list.move[i], undo);
        char text[8];
        move_to_text(list.move[i], text, sizeof text);
        std::printf("%s %llu\n", text, static_cast<unsigned long long>(nodes));
        total += nodes;
    }
    std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
}

// Reads DEPTH from argv[2]: a whole number from minimum to 64.
bool read_depth(int argc, char** argv, int minimum) {
    if (argc < 3) return false;
    char* end = nullptr;
    long depth = std::strtol(argv[2], &end, 10);
    // "4x" fails because parsing stops at the x, and an empty argument because no digit was
    // consumed.
    if (end == argv[2] || *end != '\0' || depth < minimum || depth > 64) return false;
    perft_depth = int(depth);
    return true;
}

} // namespace

int tool_perft(int argc, char** argv) {
    if (!read_depth(argc, argv, 0)) {
        std::fprintf(stderr, "usage: kavo-tool perft DEPTH [position]\n");
        return 2;
    }
    return tool_for_each_position(argc, argv, 3, perft_visit);
}

int tool_divide(int argc, char** argv) {
    // Requiring argv[3] means divide never falls back to standard input.
    if (!read_depth(argc, argv, 1) || argc < 4) {
        std::fprintf(stderr, "usage: kavo-tool divide DEPTH position\n");
        return 2;
    }
    return tool_for_each_position(argc, argv, 3, divide_visit);
}

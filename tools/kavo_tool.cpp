// kavo-tool: developer programs over the engine's core (perft, static
// evaluation, exchange values, bench).
#include <cstdio>
#include <cstring>

#include "tool.h"

namespace {

// Matches the first argument against a table of names and hands the whole argument vector to the
// function found, whose return value becomes the exit code. Engine set-up runs only after a match,
// so a missing or unknown name costs just the usage text on standard error and exit code 2.
struct Subcommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

const Subcommand subcommands[] = {
    {"show", tool_show, "show [position]"},
    {"perft", tool_perft, "perft DEPTH [position]"},
    {"divide", tool_divide, "divide DEPTH position"},
    {"eval", tool_eval, "eval [position]"},
    {"see", tool_see, "see [position move]"},
    {"bench", tool_bench, "bench [depth]"},
    {"bench-positions", tool_bench_positions, "bench-positions"},
};

int usage() {
    std::fprintf(stderr, "usage: kavo-tool SUBCOMMAND ...\n");
    for (const Subcommand& s : subcommands) std::fprintf(stderr, "  kavo-tool %s\n", s.usage);
    std::fprintf(stderr,
                 "A position is a FEN, \"startpos [moves ...]\" or \"fen FEN [moves ...]\";\n"
                 "without one, positions are read from standard input, one per line.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Subcommand& s : subcommands)
        if (std::strcmp(argv[1], s.name) == 0) {
            tool_init();
            // The vector is passed unshifted, so a subcommand finds its own first argument at
            // argv[2].
            return s.run(argc, argv);
        }
    return usage();
}

// kavo-review's command line: options with their values, one input file.
#include "review/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Turns the arguments into a ReviewOptions in one left-to-right pass, then checks the rules that
// span several options. Each value goes through one of two helpers that also step past it, so the
// loop sees only option names and the input file. The first problem ends the reading with its
// message, leaving the options already read in place. The defaults quoted in the usage text are
// typed by hand: a change to the node budget or shard size must be made here too.
const char* const ReviewUsage =
    "usage: kavo-review [options] [games.pgn] > reviewed.pgn\n"
    "Reviews every game of a PGN file (standard input when none is named).\n"
    "  --nodes N             the budget of each position in nodes (default 1000000)\n"
    "  --depth D             or a depth\n"
    "  --jobs J              engines at once (default: one per core)\n"
    "  --engine PATH         the UCI engine (default: the kavo1 beside this program)\n"
    "  --hash MB             each engine's Hash (default 16)\n"
    "  --book FILE           moves in this book (16-byte format) are book moves\n"
    "  --evals-only          write the evaluations alone, no judgements or lines\n"
    "  --output FILE         write to FILE instead of standard output\n"
    "  --resume              go on after the last complete game of the output FILE\n"
    "  --timeout SECONDS     an engine silent this long is replaced (default 300)\n"
    "  --scheduler ADDRESS   run on a Dask cluster (tcp://HOST:PORT)\n"
    "  --worker-program PATH the kavo-review the workers run (default: kavo-review)\n"
    "  --shard-games N       games in each Dask task (default 8)\n"
    "  --help, --version\n";

namespace {

// Accepts a whole decimal number within the bounds, both included; value is written only on
// success. A null text, which is how a missing argument arrives, fails like an empty one.
bool number(const char* text, long long low, long long high, long long& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    // The end check refuses trailing text: "12k" parses as 12 but stops at the "k".
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    value = n;
    return true;
}

} // namespace

bool options_read(int argc, const char* const* argv, ReviewOptions& o, std::string& error) {
    bool nodes_given = false, depth_given = false;
    for (int i = 0; i < argc; i++) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        auto numeric = [&](long long low, long long high) {
            if (!number(value, low, high, n)) {
                error = arg + " takes a number from " + std::to_string(low) + " to " +
                        std::to_string(high);
                return false;
            }
            // Steps over the value, which the loop would otherwise take for the input file.
            i++;
            return true;
        };
        auto text = [&](std::string& into) {
            // Only a missing or empty value is refused: in "--output --resume" the file is named
            // "--resume".
            if (value == nullptr || *value == '\0') {
                error = arg + " takes a value";
                return false;
            }
            into = value;
            i++;
            return true;
        };
        bool ok = true;
        if (arg == "--nodes") {
            ok = numeric(1, 1000000000000LL);
            o.engine.nodes = n, nodes_given = true;
        } else if (arg == "--depth") {
            ok = numeric(1, 63);
            o.engine.depth = int(n), depth_given = true;
        } else if (arg == "--jobs") {
            ok = numeric(1, 1024);
            o.jobs = int(n), o.jobs_given = true;
        } else if (arg == "--hash") {
            ok = numeric(1, 65536);
            o.engine.hash_mb = int(n);
        } else if (arg == "--timeout") {
            ok = numeric(1, 86400);
            // The upper bound keeps the product within an int: 86400 * 1000 is 86400000.
            o.engine.timeout_ms = int(n) * 1000;
        } else if (arg == "--shard-games") {
            ok = numeric(1, 100000);
            o.shard_games = int(n);
        } else if (arg == "--engine") {
            ok = text(o.engine.path);
            o.engine_given = true;
        } else if (arg == "--output") {
            ok = text(o.output);
        } else if (arg == "--book") {
            ok = text(o.book);
        } else if (arg == "--scheduler") {
            ok = text(o.scheduler);
        } else if (arg == "--worker-program") {
            ok = text(o.worker_program);
        } else if (arg == "--resume") {
            o.resume = true;
        } else if (arg == "--evals-only") {
            o.mode = ReviewMode::Evaluations;
        } else if (arg == "--help" || arg == "-h") {
            // Reading goes on, so a bad argument after --help still fails.
            o.help = true;
        } else if (arg == "--version") {
            // A lone "-" is too short to count as an option and becomes the input name.
            o.version = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (!o.input.empty()) {
            error = "more than one input file";
            return false;
        } else {
            o.input = arg;
        }
        if (!ok) return false;
    }
    // Checked after the loop so that the order of the options does not matter.
    if (nodes_given && depth_given) {
        error = "--nodes and --depth exclude each other";
        return false;
    }
    // The default waits until here because a given depth must leave the node budget untouched.
    if (!nodes_given && !depth_given) o.engine.nodes = 1000000;
    if (o.resume && o.output.empty()) {
        error = "--resume needs --output FILE";
        return false;
    }
    return true;
}

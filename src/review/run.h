// A review run: the games read one by one, their positions searched by
// engines side by side (or by a Dask cluster), the games written in their
// input order as soon as each and all before it are done.
#pragma once

#include <cstdio>
#include <string>

#include "review/line.h"
#include "review/options.h"
#include "review/pgn_read.h"

// Exit statuses.
constexpr int ExitReviewed = 0;   // every game reviewed
constexpr int ExitUnreviewed = 1; // some games written unchanged
constexpr int ExitFailure = 2;    // a usage, file, engine or cluster failure
constexpr int ExitInterrupted = 130;

// A game read and played, ready for the engines, or not readable.
struct PreparedGame {
    PgnGame game;
    ReviewLine line;
    std::string problem; // empty when the game can be reviewed
    int searches = 0;    // positions the engines search
    uint64_t input_end = 0;
};

// Reads the next game and plays its main line; false at the end of input.
bool game_next(PgnReader& reader, const ReviewBook* book, ReviewMode mode, PreparedGame& game);

// What a run has done, for the progress line and the summary.
struct RunCounts {
    long long games = 0;      // written
    long long unreviewed = 0; // written unchanged
    long long positions = 0;  // searched
    long long skipped = 0;    // complete in the output before a resumed run
    uint64_t input_done = 0;  // bytes of input behind the games written
    uint64_t input_size = 0;  // 0 when unknown
    double start = 0;
};

// The progress line on standard error (shown at a terminal only, at most
// twice a second), and the last summary line.
void progress_show(const RunCounts& counts, bool force = false);
void summary_show(const RunCounts& counts, bool interrupted, const std::string& output);

// Writes text and flushes it; false when the output fails.
bool output_write(FILE* output, const std::string& text);

// The whole program: options read, files opened, the run. Returns the exit
// status.
int review_main(int argc, const char* const* argv);

// The run on this machine's engines and on a Dask cluster.
int run_local(const ReviewOptions& options, PgnReader& reader, const ReviewBook* book, FILE* output,
              RunCounts& counts);
int run_dask(const ReviewOptions& options, PgnReader& reader, const ReviewBook* book, FILE* output,
             RunCounts& counts);

// The folder of the running program, with its separator at the end ("" when
// unknown).
std::string program_folder();

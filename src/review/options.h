// kavo-review's command line.
#pragma once

#include <string>

#include "review/engine.h"
#include "review/pgn_write.h"

struct ReviewOptions {
    std::string input;  // empty: standard input
    std::string output; // empty: standard output
    bool resume = false;
    EngineSettings engine;
    bool engine_given = false;
    int jobs = 0; // engines at once; 0: one per core
    bool jobs_given = false;
    ReviewMode mode = ReviewMode::Full;
    std::string book;
    std::string scheduler;      // a Dask scheduler's address, empty for none
    std::string worker_program; // the kavo-review the Dask workers run
    int shard_games = 8;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program's name. False, with the problem
// named, for an unknown option, a missing or bad value, or a conflict.
bool options_read(int argc, const char* const* argv, ReviewOptions& options, std::string& error);

extern const char* const ReviewUsage;

// The UCI engine driver: a child process spoken to through pipes, one
// position searched at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

struct EngineSettings {
    std::string path;
    int hash_mb = 16;
    long long nodes = 0; // the budget: a node count, or
    int depth = 0;       // a depth
    int timeout_ms = 300000;
};

// The search's last word: its score from the side to move's view, the best
// move and its line in coordinates.
struct EngineAnswer {
    bool mate = false;
    int value = 0; // centipawns, or moves to mate (negative: the side to move is mated)
    bool scored = false;
    std::string best;
    std::vector<std::string> line;
};

struct Engine {
    PlatformProcess process;
    std::string buffer; // output read but not yet taken as lines
    std::string name;   // its "id name"
};

enum class EngineStatus { Ok, Failed, Interrupted };

// Starts the engine and takes it through "uci" (its "Threads" set to 1
// where it has one: the review runs engines side by side), "Hash" and
// "isready". Failed when it cannot be started or does not answer in time.
EngineStatus engine_start(Engine& engine, const EngineSettings& settings);

// Searches one position: "ucinewgame", "position POSITION", "isready", then
// "go nodes N" (or "go depth D") until "bestmove". With the table cleared
// and a search that clears its history at its start, kavo1 gives an answer
// that depends on the position and the budget alone. Failed when the
// engine dies or falls silent longer than the time-out.
EngineStatus engine_search(Engine& engine, const EngineSettings& settings,
                           const std::string& position, EngineAnswer& answer);

// Asks the engine to quit and ends it (killed when it does not go).
void engine_stop(Engine& engine);
// Ends it at once.
void engine_kill(Engine& engine);

// Reads the fields of an info line into the answer: its score and line when
// it is the first line's ("multipv 1" or none).
void engine_read_info(const std::string& line, EngineAnswer& answer);

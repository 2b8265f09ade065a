// The UCI engine driver: commands out, lines in, each wait bounded by the
// time-out and cut short by an interruption.
#include "review/engine.h"

#include <cstdlib>
#include <sstream>

namespace {

// Holds a UCI conversation with a child process over its pipes. engine_start has to succeed before
// engine_search is called; both send with send_text and take replies through read_line, which cuts
// the raw output in Engine::buffer into lines and keeps what is left for the next call. During a
// search engine_read_info updates the answer from info lines until "bestmove" closes it. Neither
// function ends the process when it returns Failed or Interrupted; that is left to engine_stop and
// engine_kill.
constexpr int PollMs = 100; // how often a wait looks at the interruption flag

bool send_text(Engine& engine, const std::string& text) {
    return platform_process_write(engine.process, text.data(), int(text.size()));
}

// The next line of the engine's output, its line end taken off.
EngineStatus read_line(Engine& engine, const EngineSettings& settings, std::string& line) {
    // Milliseconds without output, counted in steps of PollMs and set back to 0 by any bytes, even
    // part of a line. A time-out of 300000 thus means 3000 empty reads in a row, not a limit on
    // the whole search.
    int silent = 0;
    for (;;) {
        // A line already buffered is handed over before the interruption and the time-out are
        // looked at.
        const size_t end = engine.buffer.find('\n');
        if (end != std::string::npos) {
            line.assign(engine.buffer, 0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            engine.buffer.erase(0, end + 1);
            return EngineStatus::Ok;
        }
        if (platform_interrupted()) return EngineStatus::Interrupted;
        if (silent >= settings.timeout_ms) return EngineStatus::Failed;
        char chunk[4096];
        const int n = platform_process_read(engine.process, chunk, sizeof chunk, PollMs);
        if (n == PlatformProcessEnd) return EngineStatus::Failed;
        if (n == 0)
            silent += PollMs;
        else
            silent = 0, engine.buffer.append(chunk, size_t(n));
        // A line that never ends is no engine's.
        if (engine.buffer.size() > (size_t(1) << 20)) return EngineStatus::Failed;
    }
}

// Reads lines until one is the word or starts with it and a space.
EngineStatus await(Engine& engine, const EngineSettings& settings, const std::string& word,
                   std::string& line, bool* threads = nullptr) {
    for (;;) {
        const EngineStatus status = read_line(engine, settings, line);
        if (status != EngineStatus::Ok) return status;
        // The space after the name keeps out options whose names merely begin with "Threads". Only
        // engine_start passes the pointer, so the option and the name are picked up during the
        // "uci" exchange alone.
        if (threads != nullptr && line.rfind("option name Threads ", 0) == 0) *threads = true;
        if (threads != nullptr && line.rfind("id name ", 0) == 0) engine.name = line.substr(8);
        if (line == word || line.rfind(word + " ", 0) == 0) return EngineStatus::Ok;
    }
}

// The words that end a move list: "pv" has no length of its own, so its moves run until one of
// these or the end of the line.
bool is_keyword(const std::string& word) {
    static const char* const words[] = {
        "depth",    "seldepth",       "time",   "nodes",  "pv",      "multipv", "score",
        "currmove", "hashfull",       "nps",    "tbhits", "cpuload", "string",  "refutation",
        "currline", "currmovenumber", "sbhits", "wdl"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

} // namespace

// Collects the fields in locals and copies them at the end, so a line without a score, or one for
// a second variation, leaves the answer untouched. From "info depth 9 score mate -3 pv e7e8 h2h7"
// it sets mate, the value -3 and a line of two moves.
void engine_read_info(const std::string& line, EngineAnswer& answer) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word != "info") return;
    std::vector<std::string> words;
    while (in >> word) words.push_back(word);
    bool first_line = true, scored = false, mate = false;
    int value = 0;
    std::vector<std::string> pv;
    for (size_t i = 0; i < words.size(); i++) {
        // What follows "string" is free text, in which words such as "score" mean nothing.
        if (words[i] == "string") return;
        if (words[i] == "multipv" && i + 1 < words.size()) first_line = words[i + 1] == "1";
        if (words[i] == "score" && i + 2 < words.size()) {
            if (words[i + 1] != "cp" && words[i + 1] != "mate") continue;
            mate = words[i + 1] == "mate";
            value = std::atoi(words[i + 2].c_str());
            scored = true;
        }
        if (words[i] == "pv") {
            for (size_t j = i + 1; j < words.size() && !is_keyword(words[j]); j++)
                pv.push_back(words[j]);
        }
    }
    if (!first_line || !scored) return;
    answer.scored = true;
    answer.mate = mate;
    answer.value = value;
    // A scored line without moves keeps those of an earlier one.
    if (!pv.empty()) answer.line = pv;
}

EngineStatus engine_start(Engine& engine, const EngineSettings& settings) {
    // Output left from an earlier process must not be read as this one's replies.
    engine.buffer.clear();
    const char* argv[] = {settings.path.c_str(), nullptr};
    if (!platform_process_start(engine.process, argv)) return EngineStatus::Failed;
    std::string line;
    bool threads = false;
    if (!send_text(engine, "uci\n")) return EngineStatus::Failed;
    EngineStatus status = await(engine, settings, "uciok", line, &threads);
    if (status != EngineStatus::Ok) return status;
    std::string setup = "setoption name Hash value " + std::to_string(settings.hash_mb) + "\n";
    // Sent only to an engine that listed the option before "uciok".
    if (threads) setup += "setoption name Threads value 1\n";
    if (!send_text(engine, setup + "isready\n")) return EngineStatus::Failed;
    return await(engine, settings, "readyok", line);
}

EngineStatus engine_search(Engine& engine, const EngineSettings& settings,
                           const std::string& position, EngineAnswer& answer) {
    answer = EngineAnswer{};
    std::string line;
    // Waiting for "readyok" makes sure the new position is taken in before "go", and await drops
    // any other line that comes before it.
    if (!send_text(engine, "ucinewgame\nposition " + position + "\nisready\n"))
        return EngineStatus::Failed;
    EngineStatus status = await(engine, settings, "readyok", line);
    if (status != EngineStatus::Ok) return status;
    const std::string go = settings.depth > 0 ? "go depth " + std::to_string(settings.depth)
                                              : "go nodes " + std::to_string(settings.nodes);
    if (!send_text(engine, go + "\n")) return EngineStatus::Failed;
    for (;;) {
        status = read_line(engine, settings, line);
        if (status != EngineStatus::Ok) return status;
        if (line.rfind("info ", 0) == 0) {
            engine_read_info(line, answer);
        } else if (line.rfind("bestmove", 0) == 0) {
            std::istringstream in(line);
            std::string word;
            in >> word >> answer.best;
            // Both spellings mean that there is no move; best is then empty, and the checks below
            // leave the line empty too.
            if (answer.best == "(none)" || answer.best == "0000") answer.best.clear();
            // The line is the best move's: another first move is not kept.
            if (!answer.line.empty() && answer.line[0] != answer.best) answer.line.clear();
            // If best is "e2e4" and the kept line began with "d2d4", the line was just cleared and
            // becomes "e2e4" alone. A line that is not empty therefore starts with best.
            if (answer.line.empty() && !answer.best.empty()) answer.line.push_back(answer.best);
            return EngineStatus::Ok;
        }
    }
}

void engine_stop(Engine& engine) {
    // The result is ignored: an engine that is already gone cannot take the command, and the
    // process is ended next either way.
    send_text(engine, "quit\n");
    platform_process_end(engine.process, 2000);
    engine.buffer.clear();
}

void engine_kill(Engine& engine) {
    platform_process_end(engine.process, 0);
    engine.buffer.clear();
}

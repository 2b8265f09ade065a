// What every system's engine process shares: sending lines, closing the
// input, and the line reading.
#include "protocol/engine_process.h"

#include <chrono>
#include <cstdio>

// Line-level protocol layer over a child program's three pipes, resting on the system-specific
// send_raw, read_some, close_pipe and wait_exit. Reads go through read_from, which gathers raw
// bytes in a buffer kept per stream and cuts lines off its front; read_until, read_banner and sync
// build on read_line. StartedEngine turns missing answers into marker lines, and the free
// functions at the end pick figures out of info lines. Output is consumed in order, so a line
// passed over by one call is gone for the next.
bool EngineProcess::send(const std::string& line) {
    return send_raw(line + "\n");
}

void EngineProcess::close_input() {
    close_pipe(in_);
}

// The buffer is searched before the pipe is touched, so lines already received are returned even
// with a timeout of 0 or after the pipe has closed. On a timeout a partial line stays buffered and
// the next call completes it.
std::optional<std::string> EngineProcess::read_from(Pipe& pipe, std::string& buffer,
                                                    int timeout_ms) {
    auto deadline = EngineClock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        size_t newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
#ifdef _WIN32
            // A text-mode stream ends its lines with CR LF here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
#endif
            return line;
        }
        char chunk[4096];
        int n = read_some(pipe, chunk, int(sizeof chunk), remaining_ms(deadline));
        if (n <= 0) return std::nullopt; // a last unterminated line is dropped
        buffer.append(chunk, size_t(n));
    }
}

std::optional<std::string> EngineProcess::read_line(int timeout_ms) {
    return read_from(out_, out_buffer_, timeout_ms);
}

std::optional<std::string> EngineProcess::read_error_line(int timeout_ms) {
    return read_from(err_, err_buffer_, timeout_ms);
}

// One deadline covers all the lines together, so steady output without the prefix cannot extend
// the wait.
std::optional<std::string> EngineProcess::read_until(const std::string& prefix, int timeout_ms,
                                                     std::vector<std::string>* seen) {
    auto deadline = EngineClock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::optional<std::string> line = read_line(remaining_ms(deadline));
        if (!line) return std::nullopt;
        // Appended before the prefix test, so the caller keeps what arrived even when the wait
        // fails.
        if (seen != nullptr) seen->push_back(*line);
        if (line->compare(0, prefix.size(), prefix) == 0) return line;
    }
}

std::vector<std::string> EngineProcess::read_banner(int timeout_ms) {
    std::vector<std::string> lines;
    if (!read_until("                       Threads Used = ", timeout_ms, &lines)) return lines;
    // This read gets a fresh timeout, so the whole call can take twice timeout_ms.
    if (std::optional<std::string> last = read_line(timeout_ms)) lines.push_back(*last);
    return lines;
}

std::optional<std::vector<std::string>> EngineProcess::sync(int timeout_ms) {
    std::vector<std::string> lines;
    if (!send("isready")) return std::nullopt;
    if (!read_until("readyok", timeout_ms, &lines)) return std::nullopt;
    // read_until put the "readyok" line last.
    lines.pop_back();
    return lines;
}

int EngineProcess::quit(int timeout_ms) {
    send("quit");
    return wait_exit(timeout_ms);
}

std::vector<std::string> StartedEngine::go(const std::string& command) {
    std::vector<std::string> lines;
    process.send(command);
    if (!process.read_until("bestmove", EngineTimeoutMs, &lines)) lines.push_back("(none)");
    return lines;
}

std::string StartedEngine::bestmove() {
    return process.read_until("bestmove").value_or("(none)");
}

std::vector<std::string> StartedEngine::sync() {
    return process.sync().value_or(std::vector<std::string>{"(no readyok)"});
}

std::vector<std::string> search_reports(const std::string& burst, int searches) {
    EngineProcess engine(KAVO1_PATH);
    engine.read_banner();
    engine.send_raw(burst);
    std::vector<std::string> seen;
    for (int i = 0; i < searches; i++) {
        // Only the last search's lines survive the loop.
        seen.clear();
        if (!engine.read_until("bestmove", EngineTimeoutMs, &seen)) return {"(no bestmove)"};
    }
    std::vector<std::string> kept;
    std::string last_variation;
    for (const std::string& line : seen) {
        std::string text = line;
        size_t time = text.find(" time ");
        // "info time 12 nodes 500 nps 9000" becomes "info nodes 500 nps 9000" here and "info nodes
        // 500" after the nps cut.
        if (time != std::string::npos) text.erase(time, text.find(" nodes ") - time);
        size_t nps = text.find(" nps ");
        if (nps != std::string::npos) text.erase(nps, text.find(' ', nps + 5) - nps);
        if (text.rfind("info multipv", 0) == 0)
            last_variation = text;
        else if (text.rfind("info depth ", 0) == 0 && text.find(" nodes ") != std::string::npos)
            kept.push_back(text);
        else if (text.rfind("bestmove", 0) == 0)
            kept.push_back(last_variation + "\n" + text);
    }
    return kept;
}

long long info_field(const std::string& line, const std::string& name) {
    size_t at = line.find(" " + name + " ");
    long long value = -1;
    // The 2 counts the spaces around the name: in "info hashfull 12" the match is at 4, and 4 + 8
    // + 2 = 14 is where "12" starts.
    if (at != std::string::npos) std::sscanf(line.c_str() + at + name.size() + 2, "%lld", &value);
    return value;
}

std::string info_first_move(const std::string& line) {
    // The leading space keeps "multipv" from matching, and a variation wins over a "currmove".
    for (const char* key : {" pv ", " currmove "}) {
        size_t at = line.find(key);
        if (at == std::string::npos) continue;
        size_t start = at + std::string(key).size();
        return line.substr(start, line.find(' ', start) - start);
    }
    return "";
}

// A running engine program for protocol tests: its standard input, output
// and error are pipes. Every read is bounded by a timeout, and the child is
// killed when the object goes, so a test never hangs. The pipes and the
// child are the operating system's (engine_process_posix.cpp,
// engine_process_windows.cpp); the line reading above them is shared.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Generous enough for sanitizer builds on a loaded machine; a test that
// waits this long has failed anyway.
constexpr int EngineTimeoutMs = 20000;

using EngineClock = std::chrono::steady_clock;

// Milliseconds left until the deadline, 0 once it has passed.
inline int remaining_ms(EngineClock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - EngineClock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

class EngineProcess {
  public:
    explicit EngineProcess(const char* path);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool running() const;

    // Writes the line and its newline; false when the pipe is closed.
    bool send(const std::string& line);
    // Writes the text as it is, in one burst.
    bool send_raw(const std::string& text);
    // Closes the engine's standard input: it meets the end of input.
    void close_input();

    // The next line of standard output (without its newline), or nothing
    // after the timeout or at the end of output.
    std::optional<std::string> read_line(int timeout_ms = EngineTimeoutMs);
    // Reads lines until one starts with the prefix and returns it; every
    // line read, that one included, is appended to seen when given.
    std::optional<std::string> read_until(const std::string& prefix,
                                          int timeout_ms = EngineTimeoutMs,
                                          std::vector<std::string>* seen = nullptr);
    // The banner: every line up to and including the empty line after the
    // thread count.
    std::vector<std::string> read_banner(int timeout_ms = EngineTimeoutMs);
    // Sends "isready" and returns every line before "readyok" (nothing when
    // it never comes).
    std::optional<std::vector<std::string>> sync(int timeout_ms = EngineTimeoutMs);

    // The next line of standard error.
    std::optional<std::string> read_error_line(int timeout_ms = EngineTimeoutMs);

#ifdef __linux__
    // Limits the program's address space to what it holds now plus headroom
    // bytes, so that a larger allocation fails; false when it cannot be set.
    bool limit_address_space(uint64_t headroom);
#endif

    // Waits for the program to end and returns its exit code (128 + signal
    // when a signal ended it); -1 when it did not end in time (then it is
    // killed).
    int wait_exit(int timeout_ms = EngineTimeoutMs);
    // Sends "quit" and waits for the end: the exit code, as wait_exit.
    int quit(int timeout_ms = EngineTimeoutMs);

  private:
#ifdef _WIN32
    using Pipe = void*; // a HANDLE; nullptr when closed
    void* process_ = nullptr;
    Pipe in_ = nullptr;
    Pipe out_ = nullptr;
    Pipe err_ = nullptr;
#else
    using Pipe = int; // a descriptor; -1 when closed
    int pid_ = -1;
    Pipe in_ = -1;
    Pipe out_ = -1;
    Pipe err_ = -1;
#endif
    std::string out_buffer_;
    std::string err_buffer_;

    std::optional<std::string> read_from(Pipe& pipe, std::string& buffer, int timeout_ms);
    // The system's part. read_some waits up to the timeout for bytes and
    // returns their count, 0 after the timeout, -1 at the end of output
    // (then the pipe is closed).
    int read_some(Pipe& pipe, char* buffer, int size, int timeout_ms);
    void close_pipe(Pipe& pipe);
    void kill_child();
};

// A started engine with its banner read, and the exchanges of the tests
// that talk to it line by line. Each answer that never comes is a line
// that says so, which a test's expectation then shows.
struct StartedEngine {
    EngineProcess process;
    explicit StartedEngine(const char* path) : process(path) { process.read_banner(); }

    void send(const std::string& line) { process.send(line); }
    // Every line of one search, "bestmove" included ("(none)" in its place).
    std::vector<std::string> go(const std::string& command);
    // The next "bestmove" line, "(none)" when none comes.
    std::string bestmove();
    // The lines up to "readyok", which a running search answers at once
    // ("(no readyok)" alone when it does not come).
    std::vector<std::string> sync();
    int quit() { return process.quit(); }
};

// What a kavo1 program answers to a burst of commands, searches many
// searches in all: the iteration summaries of the last search with their
// node counts, then its last variation and its answer together, the clock
// readings taken out. The same on every run of the same commands. (Whether
// an early variation is printed depends on the clock.)
std::vector<std::string> search_reports(const std::string& burst, int searches = 1);

// The integer after " name " in an info line, -1 when there is none.
long long info_field(const std::string& line, const std::string& name);
// The first move of an info line's variation, or of its "currmove"; empty
// when it has neither.
std::string info_first_move(const std::string& line);

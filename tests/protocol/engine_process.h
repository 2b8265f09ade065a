// A running engine program for protocol tests: its standard input, output
// and error are pipes. Every read is bounded by a timeout, and the child is
// killed when the object goes, so a test never hangs.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Generous enough for sanitizer builds on a loaded machine; a test that
// waits this long has failed anyway.
constexpr int EngineTimeoutMs = 20000;

class EngineProcess {
  public:
    explicit EngineProcess(const char* path);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool running() const { return pid_ > 0; }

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

    // Waits for the program to end and returns its exit code (128 + signal
    // when a signal ended it); -1 when it did not end in time (then it is
    // killed).
    int wait_exit(int timeout_ms = EngineTimeoutMs);

  private:
    std::optional<std::string> read_from(int& fd, std::string& buffer, int timeout_ms);
    void kill_child();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string out_buffer_;
    std::string err_buffer_;
};

#include "protocol/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

EngineProcess::EngineProcess(const char* path) {
    // A write to an engine that has already ended must fail, not kill the
    // test program.
    signal(SIGPIPE, SIG_IGN);
    // Close-on-exec everywhere: another engine started later must not hold
    // this one's pipe ends (its input would never meet the end).
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    int status = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]), close(out[1]), close(err[1]);
    in_ = in[1], out_ = out[0], err_ = err[0];
    if (status == 0) pid_ = pid;
}

EngineProcess::~EngineProcess() {
    kill_child();
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

void EngineProcess::kill_child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool EngineProcess::send(const std::string& line) {
    return send_raw(line + "\n");
}

bool EngineProcess::send_raw(const std::string& text) {
    if (in_ < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void EngineProcess::close_input() {
    close_fd(in_);
}

std::optional<std::string> EngineProcess::read_from(int& fd, std::string& buffer, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        size_t newline = buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            return line;
        }
        if (fd < 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close_fd(fd); // end of output: a last unterminated line is dropped
            return std::nullopt;
        }
        buffer.append(chunk, size_t(n));
    }
}

std::optional<std::string> EngineProcess::read_line(int timeout_ms) {
    return read_from(out_, out_buffer_, timeout_ms);
}

std::optional<std::string> EngineProcess::read_error_line(int timeout_ms) {
    return read_from(err_, err_buffer_, timeout_ms);
}

std::optional<std::string> EngineProcess::read_until(const std::string& prefix, int timeout_ms,
                                                     std::vector<std::string>* seen) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::optional<std::string> line = read_line(remaining_ms(deadline));
        if (!line) return std::nullopt;
        if (seen != nullptr) seen->push_back(*line);
        if (line->compare(0, prefix.size(), prefix) == 0) return line;
    }
}

std::vector<std::string> EngineProcess::read_banner(int timeout_ms) {
    std::vector<std::string> lines;
    if (!read_until("                       Threads Used = ", timeout_ms, &lines)) return lines;
    if (std::optional<std::string> last = read_line(timeout_ms)) lines.push_back(*last);
    return lines;
}

std::optional<std::vector<std::string>> EngineProcess::sync(int timeout_ms) {
    std::vector<std::string> lines;
    if (!send("isready")) return std::nullopt;
    if (!read_until("readyok", timeout_ms, &lines)) return std::nullopt;
    lines.pop_back();
    return lines;
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (pid_ <= 0) return -1;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (done < 0 || remaining_ms(deadline) == 0) {
            kill_child();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

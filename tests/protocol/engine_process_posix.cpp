// The engine process on POSIX: posix_spawn with three pipes, poll for reads
// with a timeout; on Linux, a limit to its address space.
#include "protocol/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

extern char** environ;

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
    // A cross build's tests start the program through their emulator.
    const char* runner = KAVO_ENGINE_RUNNER;
    char* direct[] = {const_cast<char*>(path), nullptr};
    char* emulated[] = {const_cast<char*>(runner), const_cast<char*>(path), nullptr};
    char** argv = runner[0] != '\0' ? emulated : direct;
    pid_t pid;
    int status = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]), close(out[1]), close(err[1]);
    in_ = in[1], out_ = out[0], err_ = err[0];
    if (status == 0) pid_ = pid;
}

EngineProcess::~EngineProcess() {
    kill_child();
    close_pipe(in_);
    close_pipe(out_);
    close_pipe(err_);
}

bool EngineProcess::running() const {
    return pid_ > 0;
}

void EngineProcess::close_pipe(Pipe& pipe) {
    if (pipe >= 0) close(pipe);
    pipe = -1;
}

void EngineProcess::kill_child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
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

int EngineProcess::read_some(Pipe& pipe, char* buffer, int size, int timeout_ms) {
    auto deadline = EngineClock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pipe < 0) return -1;
        pollfd p{pipe, POLLIN, 0};
        int ready = poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        ssize_t n = read(pipe, buffer, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close_pipe(pipe);
            return -1;
        }
        return int(n);
    }
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (pid_ <= 0) return -1;
    auto deadline = EngineClock::now() + std::chrono::milliseconds(timeout_ms);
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

#ifdef __linux__
// The address space a process holds is the "VmSize" of its status, the
// figure its limit is compared with.
bool EngineProcess::limit_address_space(uint64_t headroom) {
    if (pid_ <= 0) return false;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    uint64_t held_kb = 0;
    for (std::string field; status >> field;)
        if (field == "VmSize:" && status >> held_kb) break;
    if (held_kb == 0) return false;
    // a 32-bit system's limit cannot pass its whole address space
    uint64_t bytes = held_kb * 1024 + headroom;
    rlim_t most = std::numeric_limits<rlim_t>::max();
    rlim_t size = bytes < most ? rlim_t(bytes) : most;
    rlimit limit{size, size};
    return prlimit(pid_, RLIMIT_AS, &limit, nullptr) == 0;
}
#endif

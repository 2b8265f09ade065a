// Child processes on POSIX: posix_spawn with two pipes, poll for reads with
// a timeout; signals for the interruption, /proc for the program's path.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

// Starts a child program with its standard input and output on two pipes and keeps the process id
// and the parent's two pipe ends in the PlatformProcess that the later calls share. A pipe end of
// -1 is closed, and the calls test for that before using it. platform_process_end has to follow a
// successful start, since it reaps the child; a kill alone leaves that to it. The interruption is
// apart from this: a signal handler sets one flag and platform_interrupted reads it.
extern char** environ;

namespace {

// Lock-free, so that the handler may set it and every thread read it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int) {
    interrupted.store(true);
}

void close_fd(intptr_t& fd) {
    if (fd >= 0) close(int(fd));
    fd = -1;
}

} // namespace

bool platform_process_start(PlatformProcess& process, const char* const* argv, bool errors) {
    // Close-on-exec everywhere: an engine started later must not hold this
    // one's pipe ends (its input would never meet the end).
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies without close-on-exec, so the child keeps descriptors 0 and 1 while
    // the original pipe ends close at its exec.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!errors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    // Group 0 makes the child the leader of a new group, so a Ctrl-C at the terminal does not
    // reach it along with this program.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with the default actions for the signals this
    // program catches or ignores.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    int status =
        posix_spawn(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must go here: with out[1] still open in this process, reads would not meet
    // the end after the child exits.
    close(in[0]), close(out[1]);
    if (status != 0) {
        close(in[1]), close(out[0]);
        errno = status;
        return false;
    }
    process.id = pid;
    process.input = in[1];
    process.output = out[0];
    return true;
}

bool platform_process_write(PlatformProcess& process, const char* data, int size) {
    int done = 0;
    while (done < size) {
        if (process.input < 0) return false;
        ssize_t n = write(int(process.input), data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += int(n);
    }
    return true;
}

int platform_process_read(PlatformProcess& process, char* buffer, int size, int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (process.output < 0) return PlatformProcessEnd;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{int(process.output), POLLIN, 0};
        // A negative timeout would make poll wait without limit, so a passed deadline becomes 0, a
        // single look.
        int ready = poll(&fd, 1, left.count() > 0 ? int(left.count()) : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        ssize_t n = read(int(process.output), buffer, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) return int(n);
        close_fd(process.output);
        return PlatformProcessEnd;
    }
}

void platform_process_close_input(PlatformProcess& process) {
    close_fd(process.input);
}

int platform_process_end(PlatformProcess& process, int timeout_ms) {
    close_fd(process.input);
    close_fd(process.output);
    if (process.id <= 0) return -1;
    const pid_t pid = pid_t(process.id);
    // Cleared before the wait, so that a later kill cannot signal a number the system has given to
    // another process.
    process.id = -1;
    int status = 0;
    pid_t done = 0;
    // Looks every 2 ms: a timeout of 5 sleeps at 0, 2 and 4, then looks once more before the kill.
    for (int waited = 0; (done = waitpid(pid, &status, WNOHANG)) == 0 && waited < timeout_ms;
         waited += 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done == 0) {
        kill(pid, SIGKILL);
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    if (done != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void platform_process_kill(PlatformProcess& process) {
    if (process.id > 0) kill(pid_t(process.id), SIGKILL);
}

bool platform_program_path(char* path, int size) {
    if (size <= 1) return false;
    ssize_t n = readlink("/proc/self/exe", path, size_t(size - 1));
    // readlink cuts a long path silently and writes no terminator: with a size of 16 it may fill
    // 15 bytes, and a full 15 is refused as perhaps cut.
    if (n <= 0 || n >= size - 1) return false;
    path[n] = '\0';
    return true;
}

void platform_catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a child that has gone fails with EPIPE, and
    // platform_process_write returns false instead of the signal ending the program.
    signal(SIGPIPE, SIG_IGN);
}

bool platform_interrupted() {
    return interrupted.load();
}

bool platform_is_terminal(FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

void platform_binary_stdio() {}

const char* const PlatformProgramSuffix = "";
const char* const PlatformSystemPython = "/usr/bin/python3";

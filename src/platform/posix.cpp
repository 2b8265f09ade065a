// POSIX services: unbuffered standard streams, reading standard input with
// or without waiting, file types, threads, the two clocks and the silencing
// of standard output.
#include "platform/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

void platform_unbuffer_stdio() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

int platform_read_input(char* buffer, int size, bool wait) {
    if (size <= 0) return 0;
    for (;;) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&fd, 1, wait ? -1 : 0);
        if (ready < 0 && errno != EINTR) return PlatformInputError;
        if (ready == 0 && !wait) return 0;
        if (ready <= 0) continue;
        // Readable, closed or failed: the read tells which.
        ssize_t count = read(STDIN_FILENO, buffer, size_t(size));
        if (count > 0) return int(count);
        if (count == 0) return PlatformInputEnd;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait) return 0;
            continue;
        }
        return PlatformInputError;
    }
}

bool platform_is_regular_file(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Linux forms large pages inside an advised range wherever it holds a whole,
// aligned one; the range itself need only start and end on page bounds.
void platform_prefer_large_pages(void* memory, size_t size) {
#ifdef MADV_HUGEPAGE
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (uintptr_t(memory) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(memory) + size) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)size;
#endif
}

namespace {

struct ThreadStart {
    void (*entry)(int);
    int argument;
};

void* thread_begin(void* data) {
    ThreadStart start = *static_cast<ThreadStart*>(data);
    std::free(data);
    start.entry(start.argument);
    return nullptr;
}

} // namespace

bool platform_thread_start(void (*entry)(int), int argument) {
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (start == nullptr) return false;
    *start = ThreadStart{entry, argument};
    pthread_t id;
    int error = pthread_create(&id, nullptr, thread_begin, start);
    if (error != 0) {
        std::free(start);
        errno = error;
        return false;
    }
    pthread_detach(id);
    return true;
}

double platform_real_time() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

double platform_cpu_time() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int platform_silence_stdout() {
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    return saved;
}

void platform_restore_stdout(int saved) {
    std::fflush(stdout);
    if (saved < 0) return;
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

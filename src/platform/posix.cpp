// POSIX services: reading standard input with or without waiting, large
// pages and the two clocks (the rest, shared with the browser's runtime, in
// unix.cpp).
#include "platform/platform.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>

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

double platform_real_time() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

double platform_cpu_time() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

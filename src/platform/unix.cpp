// The services every Unix-like system gives alike, the browser's runtime
// among them: unbuffered standard streams, file types, threads (which fail
// to start where the runtime has none) and the silencing of standard
// output. Input and the clocks live in posix.cpp and web.cpp.
#include "platform/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void platform_unbuffer_stdio() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool platform_is_regular_file(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

static_assert(sizeof(off_t) == 8, "file offsets of 64 bits");

bool platform_file_seek(FILE* file, uint64_t offset) {
    return offset <= uint64_t(INT64_MAX) && fseeko(file, off_t(offset), SEEK_SET) == 0;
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
    // One malloc arena for the process: glibc gives each new thread one of its
    // own at its first malloc or free (thread_begin's), and reserves 64 MB of
    // address space for it, where a search thread allocates nothing.
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (start == nullptr) return false;
    *start = ThreadStart{entry, argument};
    // PlatformThreadStack, not glibc's default (RLIMIT_STACK's, often 8 MB):
    // the address space a larger stack reserves is never used. The browser's
    // runtime keeps a larger default, which its link sets.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    size_t stack = PlatformThreadStack;
#ifdef __EMSCRIPTEN__
    pthread_attr_getstacksize(&attributes, &stack);
    if (stack < PlatformThreadStack) stack = PlatformThreadStack;
#endif
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t id;
    int error = pthread_create(&id, &attributes, thread_begin, start);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        std::free(start);
        errno = error;
        return false;
    }
    pthread_detach(id);
    return true;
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

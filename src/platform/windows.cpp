// Windows services: unbuffered standard streams, the console and pipe test
// for waiting input and reads, file types, threads, the two clocks and the
// silencing of standard output.
#include "platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>

void platform_unbuffer_stdio() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

namespace {

// Standard input as the first input test found it.
struct InputHandle {
    bool known = false;
    bool is_pipe = false;
    HANDLE handle = nullptr;
};

InputHandle input;

// Characters the standard-input stream has read from the handle but not yet
// handed out. Unbuffered, it holds none; the test stays for safety.
bool stdin_has_buffered_input() {
#if defined(_UCRT)
    return false;
#else
    return stdin->_cnt > 0;
#endif
}

// A console loses its window and mouse events, which are no input, and
// starts with an empty buffer.
void input_open() {
    if (input.known) return;
    input.known = true;
    input.handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    input.is_pipe = !GetConsoleMode(input.handle, &mode);
    if (!input.is_pipe) {
        SetConsoleMode(input.handle, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
        FlushConsoleInputBuffer(input.handle);
    }
}

// Bytes waiting in the pipe; a failed peek (the writer has gone, or the
// handle is a file) counts as one, so that the read meets the end.
DWORD pipe_waiting() {
    DWORD count = 0;
    if (!PeekNamedPipe(input.handle, nullptr, 0, nullptr, &count, nullptr)) return 1;
    return count;
}

// True when some input (or the end of input) is waiting; never blocks.
bool input_available() {
    if (stdin_has_buffered_input()) return true;
    input_open();
    if (input.is_pipe) return pipe_waiting() != 0;
    DWORD events = 0;
    GetNumberOfConsoleInputEvents(input.handle, &events);
    return events > 1;
}

} // namespace

int platform_read_input(char* buffer, int size, bool wait) {
    if (size <= 0) return 0;
    input_open();
    DWORD want = DWORD(size);
    if (!wait) {
        if (!input_available()) return 0;
        if (input.is_pipe) {
            DWORD waiting = pipe_waiting();
            if (waiting < want) want = waiting;
        }
    }
    DWORD got = 0;
    if (!ReadFile(input.handle, buffer, want, &got, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) return PlatformInputEnd;
        errno = EIO;
        return PlatformInputError;
    }
    return got > 0 ? int(got) : PlatformInputEnd;
}

bool platform_is_regular_file(const char* path) {
    struct _stat64 info;
    return _stat64(path, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

bool platform_file_seek(FILE* file, uint64_t offset) {
    return offset <= uint64_t(INT64_MAX) && _fseeki64(file, int64_t(offset), SEEK_SET) == 0;
}

// Large pages need a privilege that a console program seldom holds: the
// table keeps ordinary pages.
void platform_prefer_large_pages(void*, size_t) {}

namespace {

struct ThreadStart {
    void (*entry)(int);
    int argument;
};

unsigned __stdcall thread_begin(void* data) {
    ThreadStart start = *static_cast<ThreadStart*>(data);
    std::free(data);
    start.entry(start.argument);
    return 0;
}

} // namespace

bool platform_thread_start(void (*entry)(int), int argument) {
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (start == nullptr) return false;
    *start = ThreadStart{entry, argument};
    uintptr_t handle = _beginthreadex(nullptr, unsigned(PlatformThreadStack), thread_begin, start,
                                      STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) {
        std::free(start);
        return false; // errno is set by the run-time library
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    return true;
}

// The performance counter: the tick count moves in steps of about 16 ms,
// too coarse for the first iterations of a search, and the 32-bit one wraps
// after 49.7 days.
double platform_real_time() {
    static const double period = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / double(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * period;
}

// The run-time library's clock() counts real time here, so the processor
// time comes from the process's own user and kernel times (100 ns units).
double platform_cpu_time() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0.0;
    auto ticks = [](const FILETIME& t) {
        return double((unsigned long long)(t.dwHighDateTime) << 32 | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 1e-7;
}

int platform_silence_stdout() {
    std::fflush(stdout);
    int saved = _dup(_fileno(stdout));
    int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, _fileno(stdout));
        _close(null);
    }
    return saved;
}

void platform_restore_stdout(int saved) {
    std::fflush(stdout);
    if (saved < 0) return;
    _dup2(saved, _fileno(stdout));
    _close(saved);
}

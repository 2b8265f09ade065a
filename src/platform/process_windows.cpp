// Child processes on Windows: CreatePipe and CreateProcess, reads polled
// with PeekNamedPipe until their timeout; a console control handler for
// the interruption.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/process.h"

namespace {

// Runs a child program over two anonymous pipes and stores its process handle and the parent's
// pipe ends as integers in PlatformProcess, where -1 stands for a closed one. Start builds one
// quoted command line, hands the child its ends and closes them here; reads then peek until data,
// the end or the deadline comes. platform_process_end has to come last, as it waits for the child
// and closes the process handle. The interruption flag is written by the console handler and read
// by platform_interrupted.
volatile LONG interrupted = 0;

// The system calls this on a thread of its own, hence the interlocked write; TRUE keeps the
// default handler from ending the program at Ctrl-C.
BOOL WINAPI on_control(DWORD) {
    InterlockedExchange(&interrupted, 1);
    return TRUE;
}

HANDLE handle_of(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

void close_handle(intptr_t& value) {
    if (value != -1) CloseHandle(handle_of(value));
    value = -1;
}

// A pipe whose child end is inheritable and whose own end is not, so that
// an engine started later never holds this one's ends.
bool make_pipe(HANDLE& child_end, HANDLE& own_end, bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
    child_end = child_reads ? read_end : write_end;
    own_end = child_reads ? write_end : read_end;
    SetHandleInformation(own_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// One argument quoted for the C run-time's parser of the child's command
// line: backslashes are literal except before a quote.
void append_quoted(std::string& line, const char* argument) {
    line += '"';
    int backslashes = 0;
    for (const char* c = argument; *c != '\0'; c++) {
        if (*c == '\\') {
            backslashes++;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: one backslash and
        // a quote become three backslashes and a quote.
        if (*c == '"')
            line.append(size_t(2 * backslashes + 1), '\\');
        else
            line.append(size_t(backslashes), '\\');
        backslashes = 0;
        line += *c;
    }
    // The closing quote follows, so trailing backslashes are doubled; otherwise a path ending in
    // one would escape that quote.
    line.append(size_t(2 * backslashes), '\\');
    line += '"';
}

} // namespace

bool platform_process_start(PlatformProcess& process, const char* const* argv, bool errors) {
    std::string line;
    for (int i = 0; argv[i] != nullptr; i++) {
        if (i > 0) line += ' ';
        append_quoted(line, argv[i]);
    }
    HANDLE child_in = nullptr, child_out = nullptr, own_in = nullptr, own_out = nullptr;
    if (!make_pipe(child_in, own_in, true)) return false;
    if (!make_pipe(child_out, own_out, false)) {
        CloseHandle(child_in), CloseHandle(own_in);
        return false;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null_device = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in;
    startup.hStdOutput = child_out;
    startup.hStdError = errors ? GetStdHandle(STD_ERROR_HANDLE) : null_device;
    PROCESS_INFORMATION info{};
    bool started = false;
    // Wine now and then fails a start that succeeds when tried again.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Inheritance must be TRUE for the three standard handles to reach the child; the new
        // process group keeps Ctrl-C from it.
        started = CreateProcessA(argv[0], line.data(), nullptr, nullptr, TRUE,
                                 CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info);
    }
    // While this process held child_out, the pipe would still have a writer and the peek in
    // platform_process_read would not fail at the child's exit.
    CloseHandle(child_in);
    CloseHandle(child_out);
    if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
    if (!started) {
        CloseHandle(own_in), CloseHandle(own_out);
        return false;
    }
    CloseHandle(info.hThread);
    process.id = reinterpret_cast<intptr_t>(info.hProcess);
    process.input = reinterpret_cast<intptr_t>(own_in);
    process.output = reinterpret_cast<intptr_t>(own_out);
    return true;
}

bool platform_process_write(PlatformProcess& process, const char* data, int size) {
    int done = 0;
    while (done < size) {
        if (process.input == -1) return false;
        DWORD n = 0;
        if (!WriteFile(handle_of(process.input), data + done, DWORD(size - done), &n, nullptr) ||
            n == 0)
            return false;
        done += int(n);
    }
    return true;
}

int platform_process_read(PlatformProcess& process, char* buffer, int size, int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (process.output == -1) return PlatformProcessEnd;
        DWORD waiting = 0;
        // ReadFile on an empty pipe would block past the timeout, so the peek asks first.
        if (!PeekNamedPipe(handle_of(process.output), nullptr, 0, nullptr, &waiting, nullptr)) {
            close_handle(process.output); // the writer has gone
            return PlatformProcessEnd;
        }
        if (waiting > 0) {
            DWORD n = 0;
            // With 300 bytes waiting and room for 256, this reads 256 and leaves 44 for the next
            // call.
            DWORD want = waiting < DWORD(size) ? waiting : DWORD(size);
            if (!ReadFile(handle_of(process.output), buffer, want, &n, nullptr) || n == 0) {
                close_handle(process.output);
                return PlatformProcessEnd;
            }
            return int(n);
        }
        // Tested after the peek, so a timeout of 0 still fetches what is waiting.
        if (Clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void platform_process_close_input(PlatformProcess& process) {
    close_handle(process.input);
}

int platform_process_end(PlatformProcess& process, int timeout_ms) {
    close_handle(process.input);
    close_handle(process.output);
    if (process.id == -1) return -1;
    HANDLE child = handle_of(process.id);
    process.id = -1;
    if (WaitForSingleObject(child, DWORD(timeout_ms)) != WAIT_OBJECT_0) {
        // 137 is 128 + 9, what the POSIX file returns for SIGKILL. Termination is asynchronous, so
        // the second wait has to finish before the exit code is read.
        TerminateProcess(child, 137);
        WaitForSingleObject(child, INFINITE);
    }
    DWORD code = DWORD(-1);
    GetExitCodeProcess(child, &code);
    CloseHandle(child);
    return int(code);
}

void platform_process_kill(PlatformProcess& process) {
    if (process.id != -1) TerminateProcess(handle_of(process.id), 137);
}

bool platform_program_path(char* path, int size) {
    DWORD n = GetModuleFileNameA(nullptr, path, DWORD(size));
    // For a path that does not fit, the call returns size itself, so n must be below it.
    return n > 0 && n < DWORD(size);
}

void platform_catch_interrupts() {
    SetConsoleCtrlHandler(on_control, TRUE);
}

bool platform_interrupted() {
    return InterlockedCompareExchange(&interrupted, 0, 0) != 0;
}

bool platform_is_terminal(FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

void platform_binary_stdio() {
    // Text mode would turn each newline written into a carriage return and newline, and take
    // Ctrl-Z in the input for its end.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

const char* const PlatformProgramSuffix = ".exe";
const char* const PlatformSystemPython = "";

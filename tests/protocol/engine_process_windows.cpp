// The engine process on Windows, as a Windows interface starts one:
// CreatePipe and CreateProcess, reads polled with PeekNamedPipe until their
// timeout.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "protocol/engine_process.h"

namespace {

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

void close_handle(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
}

} // namespace

EngineProcess::EngineProcess(const char* path) {
    HANDLE child_in = nullptr, child_out = nullptr, child_err = nullptr;
    if (make_pipe(child_in, in_, true) && make_pipe(child_out, out_, false) &&
        make_pipe(child_err, err_, false)) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = child_in;
        startup.hStdOutput = child_out;
        startup.hStdError = child_err;
        std::string command = std::string("\"") + path + "\"";
        // Wine now and then fails a start that succeeds when tried again.
        PROCESS_INFORMATION info{};
        for (int attempt = 0; attempt < 3 && process_ == nullptr; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &info)) {
                CloseHandle(info.hThread);
                process_ = info.hProcess;
            }
        }
    }
    // The child holds its own copies: with ours closed, its input meets the
    // end when in_ closes, and our reads meet the end when it exits.
    close_handle(child_in);
    close_handle(child_out);
    close_handle(child_err);
}

EngineProcess::~EngineProcess() {
    kill_child();
    close_pipe(in_);
    close_pipe(out_);
    close_pipe(err_);
}

bool EngineProcess::running() const {
    return process_ != nullptr;
}

void EngineProcess::close_pipe(Pipe& pipe) {
    close_handle(pipe);
}

void EngineProcess::kill_child() {
    if (process_ == nullptr) return;
    TerminateProcess(process_, 137);
    WaitForSingleObject(process_, INFINITE);
    close_handle(process_);
}

bool EngineProcess::send_raw(const std::string& text) {
    if (in_ == nullptr) return false;
    size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        if (!WriteFile(in_, text.data() + done, DWORD(text.size() - done), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

int EngineProcess::read_some(Pipe& pipe, char* buffer, int size, int timeout_ms) {
    auto deadline = EngineClock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pipe == nullptr) return -1;
        DWORD waiting = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
            close_pipe(pipe); // the writer has gone
            return -1;
        }
        if (waiting > 0) {
            DWORD n = 0;
            DWORD want = waiting < DWORD(size) ? waiting : DWORD(size);
            if (!ReadFile(pipe, buffer, want, &n, nullptr) || n == 0) {
                close_pipe(pipe);
                return -1;
            }
            return int(n);
        }
        if (EngineClock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (process_ == nullptr) return -1;
    if (WaitForSingleObject(process_, DWORD(timeout_ms)) != WAIT_OBJECT_0) {
        kill_child();
        return -1;
    }
    DWORD code = 0;
    bool known = GetExitCodeProcess(process_, &code) != 0;
    close_handle(process_);
    return known ? int(code) : -1;
}

// send, error_report and my_malloc: every line the engine writes passes here.
#include "protocol/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void send(const char* format, ...) {
    // One write per line: the text and its newline leave together.
    char buffer[SendBufferSize + 1];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, SendBufferSize, format, args);
    va_end(args);
    if (length < 0) return;
    if (length > SendBufferSize - 1) length = SendBufferSize - 1;
    buffer[length] = '\n';
    std::fwrite(buffer, 1, size_t(length) + 1, stdout);
    std::fflush(stdout);
}

void error_report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void* my_malloc(size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) error_report("my_malloc(): malloc(): %s\n", std::strerror(errno));
    return memory;
}

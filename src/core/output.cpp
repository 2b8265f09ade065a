// send and error_report: every line the engine writes passes here.
#include "core/output.h"

#include <cstdarg>
#include <cstdio>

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

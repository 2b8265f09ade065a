// Protocol lines on standard output and error messages on standard error:
// every line the engine writes passes here.
#pragma once

constexpr int SendBufferSize = 4096;

// One protocol line; its newline is added, and the text is cut to the
// buffer.
void send(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One error message, naming the function that met the failure.
void error_report(const char* format, ...) __attribute__((format(printf, 1, 2)));

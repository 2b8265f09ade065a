// Child processes with pipes, and the other services a program that drives
// engines needs: its own path, interruption by Ctrl-C, a terminal test and
// binary standard streams. POSIX version in process_posix.cpp, Windows
// version in process_windows.cpp. The engines link none of it.
#pragma once

#include <cstdint>
#include <cstdio>

// A child's standard input and output are pipes of ours. The fields are the
// system's handles.
struct PlatformProcess {
    intptr_t id = -1;     // process id (POSIX) or handle (Windows); -1 when none
    intptr_t input = -1;  // our end of the child's standard input
    intptr_t output = -1; // our end of the child's standard output
};

// Starts argv[0] with the arguments argv[1..] (ended by a null pointer),
// no shell between: each argument reaches the program as it is. Its
// standard error is ours with errors true, else the null device. The child
// gets a process group of its own, so that a Ctrl-C at the terminal reaches
// only this program, which ends its children itself. False when the program
// cannot be started.
bool platform_process_start(PlatformProcess& process, const char* const* argv, bool errors = false);

// Writes all of data; false when the child's input is closed.
bool platform_process_write(PlatformProcess& process, const char* data, int size);

// Reads what the child's output holds, at most size bytes, waiting at most
// timeout_ms for the first byte. Returns the count (> 0), 0 after the
// timeout, PlatformProcessEnd at the end of the output.
constexpr int PlatformProcessEnd = -1;
int platform_process_read(PlatformProcess& process, char* buffer, int size, int timeout_ms);

// Closes the child's standard input: it meets the end of its input.
void platform_process_close_input(PlatformProcess& process);

// Waits at most timeout_ms for the child to end by itself, then kills it;
// closes our pipe ends. Returns its exit status (128 + the signal when one
// ended it), -1 when there was no child.
int platform_process_end(PlatformProcess& process, int timeout_ms);

// Kills the child at once; its pipes stay open until platform_process_end.
void platform_process_kill(PlatformProcess& process);

// The path of the running program, or false when the system does not say.
bool platform_program_path(char* path, int size);

// From now on SIGINT and SIGTERM (Ctrl-C, Ctrl-Break and the console's
// close on Windows) only set the flag platform_interrupted reads, and a
// write to a closed pipe fails instead of ending the program.
void platform_catch_interrupts();
bool platform_interrupted();

// A program file's ending on this system (".exe" on Windows, else empty),
// and the path of the system's own Python, which has the system's packages
// (Debian's /usr/bin/python3; empty where the system has none, as Windows).
extern const char* const PlatformProgramSuffix;
extern const char* const PlatformSystemPython;

// True when the stream is a terminal (a progress line is then shown).
bool platform_is_terminal(FILE* stream);

// Standard input and output pass bytes as they are (Windows would turn
// "\n" into "\r\n" and stop at a Ctrl-Z).
void platform_binary_stdio();

// The few operating-system services the engine needs: POSIX version in
// posix.cpp, Windows version in windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Makes standard input and output unbuffered.
void platform_unbuffer_stdio();

// Reads what standard input holds, at most size bytes, into buffer. With
// wait false it never blocks and returns 0 when nothing is waiting. With
// wait true it blocks until at least one byte or the end of input arrives.
// Returns the count of bytes read (> 0), 0 (nothing waiting; wait false
// only), PlatformInputEnd at the end of input, PlatformInputError after a
// read error (errno then holds the reason).
constexpr int PlatformInputEnd = -1;
constexpr int PlatformInputError = -2;
int platform_read_input(char* buffer, int size, bool wait);

// True when the path names a regular file. Anything else (a missing file, a
// directory, a named pipe, a device) is a file the book never opens:
// opening a pipe would wait for a writer, and a device never ends.
bool platform_is_regular_file(const char* path);

// Moves the file to the offset from its start: offsets past 2 GB too,
// where the C library's long has 32 bits (32-bit Windows). False on failure.
bool platform_file_seek(FILE* file, uint64_t offset);

// Asks that a large block, such as the transposition table, be backed by
// large pages where the system offers them: its random probes then miss the
// address cache far less often. Only a hint; the memory works either way.
void platform_prefer_large_pages(void* memory, size_t size);

// Starts entry(argument) on a new detached thread with a stack of
// PlatformThreadStack bytes (at least, in the browser). False when the
// thread cannot be created (errno then holds the reason).
bool platform_thread_start(void (*entry)(int), int argument);

// A search line as deep as the search allows (256 plies, each a full-search
// frame of about 4 KB, with the same-height frames of the internal
// iterative deepening and the null-move check) takes about 1.3 MB of stack:
// the search thread gets three times that, whatever the system's default
// (2 MB for Windows programs, RLIMIT_STACK for Linux ones, which a user may
// lower). Windows programs reserve the same for the main thread.
constexpr size_t PlatformThreadStack = size_t(4) << 20;

// Real time and the process's processor time, in seconds.
double platform_real_time();
double platform_cpu_time();

// Sends standard output to the null device until platform_restore_stdout,
// which takes the value this returns.
int platform_silence_stdout();
void platform_restore_stdout(int saved);

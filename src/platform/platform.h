// The few operating-system services the engine needs. POSIX version in
// posix.cpp; another platform adds its own file beside it.
#pragma once

#include <cstdio>

// Makes standard input and output unbuffered.
void platform_unbuffer_stdio();

// True when a line (or at least some input, or the end of input) is waiting
// on standard input; never blocks.
bool platform_input_available();

// True when the path names a directory (which a stream opens here but
// cannot read, unlike on platforms where opening it fails).
bool platform_is_directory(const char* path);

// Starts entry(argument) on a new detached thread. False when the thread
// cannot be created (errno then holds the reason).
bool platform_thread_start(void (*entry)(int), int argument);

// Real time and the process's processor time, in seconds.
double platform_real_time();
double platform_cpu_time();

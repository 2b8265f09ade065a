// Placeholder until this part lands.
#include "search/thread.h"

ThreadContext thread_context[ThreadCount];
std::atomic<bool> second_thread_quit{false};
void second_thread_start() {}
void second_thread_wake() {}
void thread_main(int) {}
void second_thread_wait() {}

// Commands reaching a running search: the main thread's periodic check
// reads the lines waiting on standard input without blocking.
#include "protocol/input.h"

#include "platform/platform.h"
#include "protocol/uci.h"
#include "search/thread.h"

bool input_available() {
    return platform_input_available();
}

// Carries out the waiting commands of a running "go". A poll ends at "stop":
// the lines after it are left to the top-level loop. Outside a "go" (unit
// tests, tools) standard input is never read.
void poll_input() {
    if (!searching) return;
    while (!thread_context[0].control.stop.load(std::memory_order_acquire) && input_available())
        uci_step();
}

// Browser services (Emscripten, in a Web Worker or under node): standard
// input is a queue of the bytes the page sends, standard output the
// runtime's line writer that the worker glue forwards line by line (files,
// threads and the silencing of output as on any Unix, in unix.cpp).
//
// Input reaches the engine two ways. With pthreads (kavo2) the engine runs
// on a thread of its own and the worker's thread, free to take messages,
// pushes them into the queue under a lock; a waiting read sleeps on a
// condition. Without pthreads (kavo1) the engine runs on the worker's thread
// itself, so a message is delivered only when the engine hands control back
// to the event loop: the asynchronous runtime unwinds the stack there and
// rewinds it once the loop has run. A search yields at most once per
// YieldInterval of real time, not at each poll, since every yield costs an
// event-loop turn; an idle engine yields until a message wakes it.
#include "platform/platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <condition_variable>
#include <mutex>
#endif

namespace {

// Bytes sent by the page and not yet read, and whether the page has closed
// the input.
struct InputQueue {
    std::string bytes;
    bool closed = false;
#ifdef __EMSCRIPTEN_PTHREADS__
    std::mutex lock;
    std::condition_variable arrived;
#else
    double last_yield = 0.0;
#endif
};

InputQueue input_queue;

// Moves what the queue holds, at most size bytes, into buffer.
int queue_take(char* buffer, int size) {
    if (input_queue.bytes.empty()) return input_queue.closed ? PlatformInputEnd : 0;
    int count = std::min(size, int(input_queue.bytes.size()));
    std::memcpy(buffer, input_queue.bytes.data(), size_t(count));
    input_queue.bytes.erase(0, size_t(count));
    return count;
}

#ifndef __EMSCRIPTEN_PTHREADS__
constexpr double YieldInterval = 0.02;

// Both suspend the engine through the asynchronous runtime (the link names
// them as imports that may sleep); neither is reached in a program that
// never reads input. web_yield resumes after one turn of the event loop (a
// message-channel task, which no timer clamp delays); web_wait_input once
// the glue reports new input or its end.
EM_JS(void, web_yield, (), {
    Asyncify.handleSleep(function(wake) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() {
            channel.port1.close();
            wake();
        };
        channel.port2.postMessage(0);
    });
});

EM_JS(void, web_wait_input, (),
      { Asyncify.handleSleep(function(wake) { Module["kavoWake"] = wake; }); });

// Wakes a read that waits for input, after a push or the close: once the
// push has returned (the engine's stack is rewound outside any wasm call).
EM_JS(void, web_input_wake, (), {
    var wake = Module["kavoWake"];
    Module["kavoWake"] = null;
    if (wake) Promise.resolve().then(wake);
});
#endif

} // namespace

// The worker glue's side of the queue: the bytes of what the page sent (its
// lines, each with its newline), and the end of input.
extern "C" EMSCRIPTEN_KEEPALIVE void kavo_input_push(const char* bytes, int length) {
#ifdef __EMSCRIPTEN_PTHREADS__
    {
        std::lock_guard<std::mutex> hold(input_queue.lock);
        input_queue.bytes.append(bytes, size_t(length));
    }
    input_queue.arrived.notify_one();
#else
    input_queue.bytes.append(bytes, size_t(length));
    web_input_wake();
#endif
}

extern "C" EMSCRIPTEN_KEEPALIVE void kavo_input_close() {
#ifdef __EMSCRIPTEN_PTHREADS__
    {
        std::lock_guard<std::mutex> hold(input_queue.lock);
        input_queue.closed = true;
    }
    input_queue.arrived.notify_one();
#else
    input_queue.closed = true;
    web_input_wake();
#endif
}

int platform_read_input(char* buffer, int size, bool wait) {
    if (size <= 0) return 0;
#ifdef __EMSCRIPTEN_PTHREADS__
    std::unique_lock<std::mutex> hold(input_queue.lock);
    if (wait)
        input_queue.arrived.wait(hold,
                                 [] { return !input_queue.bytes.empty() || input_queue.closed; });
    return queue_take(buffer, size);
#else
    int count = queue_take(buffer, size);
    if (count != 0) return count;
    double now = platform_real_time();
    if (!wait && now < input_queue.last_yield + YieldInterval) return 0;
    if (wait) {
        while ((count = queue_take(buffer, size)) == 0) web_wait_input();
    } else {
        web_yield();
        count = queue_take(buffer, size);
    }
    input_queue.last_yield = platform_real_time();
    return count;
#endif
}

// The browser gives no say over page sizes.
void platform_prefer_large_pages(void*, size_t) {}

double platform_real_time() {
    return emscripten_get_now() * 0.001;
}

// A page can read no processor time: the real time since start-up stands in
// for it (a load of one busy thread).
double platform_cpu_time() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The per-thread search records and the second search thread: created once,
// parked between searches, woken by a semaphore that remembers every wake.
#include "search/thread.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <semaphore>
#include <thread>

#include "core/output.h"
#include "platform/platform.h"

ThreadContext thread_context[ThreadCount];

namespace {

std::atomic<bool> second_thread_quit{false};

// A wake given before the thread parks (right after creation, or while it
// is still finishing a search) is kept by the count and starts its next
// search.
std::counting_semaphore<> second_thread_signal{0};

// Main thread only: a wake is outstanding whose search has not been seen to
// finish, so the waits have something to wait for.
bool second_thread_busy = false;

bool second_thread_tried = false;
bool second_thread_started = false;

// Set by the second thread as it leaves its loop for good.
std::atomic<bool> second_thread_gone{false};

// The second thread's body: a search at every wake until told to quit.
void thread_main(int index) {
    ThreadContext& tc = thread_context[index];
    ThreadControl& control = tc.control;
    second_thread_signal.acquire();
    while (!second_thread_quit.load(std::memory_order_acquire)) {
        search_run(tc);
        control.finished.store(true, std::memory_order_release);
        second_thread_signal.acquire();
    }
    second_thread_gone.store(true, std::memory_order_release);
}

} // namespace

void threads_stop() {
    for (ThreadContext& tc : thread_context) tc.control.stop.store(true, std::memory_order_release);
}

bool threads_stop_requested() {
    return thread_context[0].control.stop.load(std::memory_order_acquire);
}

SearchAnswer search_answer() {
    const ThreadContext& main = thread_context[0];
    double speed = 0.0;
    for (const ThreadContext& tc : thread_context)
        speed += tc.info.speed.load(std::memory_order_relaxed);
    return {main.reported_best, main.info.time, main.info.cpu, speed};
}

// A book move is no search result: it is reported with a token score of one
// centipawn, as exact.
constexpr int BookMoveValue = 1;

void search_answer_book(Move m) {
    ThreadContext& main = thread_context[0];
    BestLine& best = main.reported_best;
    best.move = m;
    best.value = BookMoveValue;
    best.flags = BoundExact;
    best.pv[0] = uint16_t(m);
    best.pv[1] = MoveNone;
    pv_report(main);
}

void threads_eval_caches_clear() {
    for (ThreadContext& tc : thread_context) eval_caches_clear(tc.eval);
}

EvalCaches& threads_main_eval_caches() {
    return thread_context[0].eval;
}

namespace {

// Without its second thread the engine searches with the main thread
// alone: no wake is given, so no wait waits.
void second_thread_start() {
    if (ThreadCount == 1 || second_thread_tried) return;
    second_thread_tried = true;
    second_thread_started = platform_thread_start(thread_main, 1);
    if (!second_thread_started)
        error_report("second_thread_start(): cannot create the thread: %s\n", std::strerror(errno));
}

} // namespace

void threads_init() {
    for (ThreadContext& tc : thread_context) eval_caches_alloc(tc.eval);
    second_thread_quit = false;
    second_thread_start();
}

void second_thread_wake() {
    if (ThreadCount == 1 || !second_thread_started) return;
    if (!second_thread_quit.load(std::memory_order_acquire)) second_thread_busy = true;
    second_thread_signal.release();
}

// Sets the second thread's stop again and again until its search has
// finished. Returns at once when no search was started on it.
void threads_wait() {
    if (ThreadCount == 1 || !second_thread_busy) return;
    ThreadControl& control = thread_context[ThreadCount - 1].control;
    while (!control.finished.load(std::memory_order_acquire)) {
        control.stop.store(true, std::memory_order_release);
        std::this_thread::yield();
    }
    second_thread_busy = false;
}

// The second thread leaves its loop before the process ends: a thread ended
// while it waits on the semaphore can bring the exit down on some systems.
// The wait is bounded; a thread that does not answer is left behind.
void threads_end() {
    second_thread_quit.store(true, std::memory_order_release);
    if (ThreadCount == 1 || !second_thread_started) return;
    thread_context[ThreadCount - 1].control.stop.store(true, std::memory_order_release);
    second_thread_signal.release();
    const double deadline = platform_real_time() + 1.0;
    while (!second_thread_gone.load(std::memory_order_acquire) && platform_real_time() < deadline)
        std::this_thread::yield();
}

// Iterative deepening: search limits, per-thread search records, the
// driver and the periodic check.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstdint>

#include "position/movegen.h"
#include "search/value.h"

constexpr int MaxDepth = 63;
constexpr int CheckInterval = 10000;
constexpr int MultiPvMax = 10;

// A root result: the move, its value and bound, the depth and the
// variation.
struct BestLine {
    Move move;
    int value;
    int flags; // 0 while empty, else a bound
    int depth;
    uint16_t pv[MaxHeight];
};

void best_line_clear(BestLine& line);

struct SearchLimits {
    bool infinite;
    bool depth_limited;
    int depth_limit;
    int last_pv_index;
    bool time_limited;
    double soft_time; // seconds
    double hard_time; // seconds
    bool node_limited;
    int64_t node_limit; // nodes of all threads
};

struct Timer {
    double start_real;
    double start_cpu;
    double elapsed_real;
    double elapsed_cpu;
    bool running;
};

void timer_reset(Timer& timer);
void timer_start(Timer& timer);
double timer_real(const Timer& timer);
double timer_cpu(const Timer& timer);
double timer_cpu_usage(const Timer& timer);

struct SearchInfo {
    Timer timer;
    int seldepth;
    int depth;
    int pv_index;
    std::atomic<int64_t> nodes; // read by the main thread for its output
    double time;
    std::atomic<double> speed; // read by the main thread for its output
    double cpu;
};

struct RootState {
    Board board;
    MoveList moves;
    int depth;
    Move move;
    int move_index;
    int move_count;
    int last_value;
    bool dropped;
    bool dropped_before;
    bool fail_high;
    bool easy_move;
    bool time_up;
};

struct ThreadControl {
    std::jmp_buf abort_point;
    bool can_stop;
    std::atomic<bool> stop;     // release on write, acquire on read
    std::atomic<bool> finished; // release on write, acquire on read
    int check_countdown;
    int check_interval;
    double last_info_time;
};

extern SearchLimits search_limits;
struct ThreadContext;

// The root moves the earlier MultiPV passes of the depth chose.
extern Move multipv_best_moves[MultiPvMax];

// What the search asks of the front end: installed at start-up, each does
// nothing until then. Only the main thread calls them.
struct SearchHooks {
    void (*poll)();                 // carries out the commands waiting on input
    void (*lines_clear)(int count); // empties the first count MultiPV lines
    // The main thread's new best line of the pass, its greatest height and
    // its seconds: the MultiPV table and its report.
    void (*pv_lines)(int pass, const BestLine& best, int seldepth, double time);
    void (*currmove)(Move m, int number); // the root move being searched, from 1
    void (*hashfull)();                   // the table's fill
};
extern SearchHooks search_hooks;

void search_clear();
// The MultiPV lines and passes, reset before a search or a book answer.
void search_reports_reset();
// Searches board within limits (copied to search_limits, which the front
// end may still change while the search runs); the answer is left in the
// main thread's reported_best, its figures brought up to date.
void search_start(const Board& board, const SearchLimits& limits);
// After a new best root move of the thread: the reported answer, the
// MultiPV lines of the main thread, and the value-drop flag.
void pv_report(ThreadContext& tc);
// The root move being searched, on the main thread after its first second.
void currmove_report(ThreadContext& tc);
void search_run(ThreadContext& tc);
void search_update(ThreadContext& tc);
void search_check(ThreadContext& tc);

// Total nodes of all search threads.
int64_t search_total_nodes();

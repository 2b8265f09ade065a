// The iterative-deepening driver: search limits, the start of a search,
// each thread's iterations with the stop rules, and the periodic check that
// reads input and abandons the search.
#include "search/search.h"

#include <cinttypes>
#include <csetjmp>

#include "core/output.h"
#include "position/legal.h"
#include "search/params.h"
#include "search/root.h"
#include "search/thread.h"
#include "search/trans.h"

SearchLimits search_limits;
Move multipv_best_moves[MultiPvMax];

namespace {

// Nodes between two periodic checks of a thread.
constexpr int CheckInterval = 10000;

// With two threads each checks at least this many times over a node
// budget: one the system holds up while the other spends the budget then
// runs past it by one slice at most.
constexpr int64_t NodeBudgetSlices = 256;

// A root with at most one legal move is searched this deep.
constexpr int ForcedMoveDepth = 4;

// At depth 1, a best move this far or more above the second is an easy
// move: the search may end once EasyMoveShare of the soft time has passed.
// A stable best move ends it after StableMoveShare of the soft time.
constexpr int EasyMoveMargin = 150;
constexpr double EasyMoveShare = 0.2;
constexpr double StableMoveShare = 0.6;

// Seconds between two progress lines.
constexpr double InfoInterval = 1.0;

void no_poll() {}
void no_lines_clear(int) {}
void no_lines_done(int) {}
void no_pv_lines(int, const BestLine&, int, double) {}
void no_currmove(Move, int) {}
void no_hashfull() {}

} // namespace

SearchHooks search_hooks = {no_poll,     no_lines_clear, no_lines_done,
                            no_pv_lines, no_currmove,    no_hashfull};

void search_clear() {
    SearchLimits& limits = search_limits;
    limits.infinite = limits.depth_limited = limits.time_limited = limits.node_limited = false;
    limits.depth_limit = 0;
    limits.last_pv_index = 0;
    limits.node_limit = 0;
    limits.soft_time = limits.hard_time = 0.0;
    limits.searchmoves.size = 0;
    for (ThreadContext& tc : thread_context) {
        tc.index = int(&tc - thread_context);
        ThreadControl& control = tc.control;
        control.can_stop = false;
        control.stop.store(false, std::memory_order_release);
        control.finished.store(false, std::memory_order_release);
        control.check_countdown = control.check_interval = CheckInterval;
        control.last_info_time = 0.0;
        best_line_clear(tc.root_best);
        best_line_clear(tc.reported_best);
        RootState& root = tc.root;
        root.depth = root.move = root.move_index = 0;
        root.legal_moves = 0;
        root.last_value = ValueNone;
        root.dropped = root.dropped_before = root.fail_high = root.easy_move = root.time_up = false;
        SearchInfo& info = tc.info;
        info.seldepth = 0;
        info.nodes.store(0, std::memory_order_relaxed);
        info.time = 0.0;
        info.speed.store(0.0, std::memory_order_relaxed);
        info.cpu = 0.0;
    }
}

int64_t search_total_nodes() {
    int64_t total = 0;
    for (const ThreadContext& tc : thread_context)
        total += tc.info.nodes.load(std::memory_order_relaxed);
    return total;
}

void search_update(ThreadContext& tc) {
    SearchInfo& info = tc.info;
    info.time = timer_real(info.timer);
    // A speed as soon as any time has passed: most moves of a fast game
    // take less than a second, and their figure must still be true.
    double speed =
        info.time > 0.0 ? double(info.nodes.load(std::memory_order_relaxed)) / info.time : 0.0;
    info.speed.store(speed, std::memory_order_relaxed);
    info.cpu = timer_cpu_usage(info.timer);
}

namespace {

// Nodes per second of all threads over the main thread's elapsed time; 0
// only while no time has passed.
double total_nps(double time) {
    return time > 0.0 ? double(search_total_nodes()) / time : 0.0;
}

// The node budget is spent: the search ends as a time limit ends it.
bool node_budget_spent() {
    return search_limits.node_limited && search_total_nodes() >= search_limits.node_limit;
}

// Under a node budget a thread's next check comes no later than its share
// of the nodes left, and with two threads no later than one slice: one
// thread stops exactly on the budget, two within two slices above it. A
// budget spent leaves the usual interval (the first iteration may still be
// finishing its lines).
void node_budget_countdown(ThreadControl& control) {
    if (!search_limits.node_limited) return;
    int64_t left = search_limits.node_limit - search_total_nodes();
    if (left <= 0) return;
    int64_t share = left / ThreadCount;
    if (ThreadCount > 1 && share > search_limits.node_limit / NodeBudgetSlices)
        share = search_limits.node_limit / NodeBudgetSlices;
    if (share < control.check_countdown) control.check_countdown = share > 1 ? int(share) : 1;
}

[[noreturn]] void search_abort(ThreadContext& tc) {
    std::longjmp(tc.control.abort_point, 1);
}

// The main thread's iterations: MultiPV passes per depth, then the stop
// rules after every pass.
void iterate_main(ThreadContext& tc) {
    SearchLimits& limits = search_limits;
    RootState& root = tc.root;
    MoveList& moves = root.moves;
    for (int d = 1; d <= MaxDepth; d++) {
        search_hooks.lines_clear(limits.last_pv_index + 1);
        for (int k = 0; k <= limits.last_pv_index; k++) multipv_best_moves[k] = MoveNone;

        const int last_pass =
            limits.last_pv_index < moves.size - 1 ? limits.last_pv_index : moves.size - 1;
        for (int i = 0; i <= last_pass; i++) {
            tc.info.pv_index = i;
            if (i == 0) send("info depth %d", d);
            tc.info.depth = d;
            root.dropped = false;
            tc.board = root.board;
            root.fail_high = false;
            search_root(tc, d, d == 1);
            search_update(tc);
            if (i == last_pass) {
                double time = tc.info.time;
                send("info depth %d seldepth %d time %.0f nodes %" PRId64 " nps %.0f", d,
                     tc.info.seldepth, time * 1000.0, search_total_nodes(), total_nps(time));
                search_hooks.lines_done(i + 1);
            }
            tc.control.can_stop = true;
            if (d == 1) {
                if (moves.size > 1 && moves.value[0] - moves.value[1] >= EasyMoveMargin)
                    root.easy_move = true;
            } else if (i == 0) {
                root.dropped_before = root.dropped;
                root.dropped = false;
            }
            root.last_value = tc.reported_best.value;

            // The depth limit ends the search after the last pass of its
            // iteration, even when there are fewer moves than MultiPV lines.
            if (limits.depth_limited && i == last_pass && d >= limits.depth_limit)
                root.time_up = true;
            // A node budget lets the first iteration finish its lines.
            if (node_budget_spent() && (d > 1 || i == last_pass)) root.time_up = true;
            if (limits.time_limited) {
                double time = tc.info.time;
                if (time >= limits.soft_time && !root.dropped_before) root.time_up = true;
                if (time >= EasyMoveShare * limits.soft_time && root.easy_move) root.time_up = true;
                if (time >= StableMoveShare * limits.soft_time && !root.dropped_before &&
                    !root.fail_high)
                    root.time_up = true;
            }
            if (tc.control.stop.load(std::memory_order_acquire)) return;
            if (root.time_up && !limits.infinite) return;
        }
    }
}

// The helper thread's iterations: no MultiPV passes, no stop rule of its
// own; it ends after the last depth or when its stop flag is seen.
void iterate_second(ThreadContext& tc) {
    for (int d = 1; d <= MaxDepth; d++) {
        tc.info.depth = d;
        tc.control.can_stop = true;
        tc.board = tc.root.board;
        search_root(tc, d, d == 1);
        search_update(tc);
    }
}

// "searchmoves": the list keeps only the moves named, in its own order;
// when it would keep none, every move stays.
void root_moves_restrict(MoveList& list, const MoveList& named) {
    if (named.size == 0) return;
    int kept = 0;
    for (int i = 0; i < list.size; i++)
        if (movelist_contains(named, list.move[i])) list.move[kept++] = list.move[i];
    if (kept > 0) list.size = kept;
}

} // namespace

void search_reports_reset() {
    search_hooks.lines_clear(MultiPvMax);
    search_hooks.lines_done(0);
    for (Move& m : multipv_best_moves) m = MoveNone;
    for (ThreadContext& tc : thread_context) tc.info.pv_index = 0;
}

void search_start(const Board& board, const SearchLimits& limits) {
    // The MultiPV lines and passes start empty.
    search_limits = limits;
    search_reports_reset();

    // The legal root moves; a forced move needs only a short search.
    MoveList list;
    Board root_board = board; // the generator works on a board it may change
    generate_legal(list, root_board);
    const int legal_moves = list.size;
    if (legal_moves <= 1) {
        search_limits.depth_limited = true;
        search_limits.depth_limit = ForcedMoveDepth;
    }
    root_moves_restrict(list, search_limits.searchmoves);
    for (ThreadContext& tc : thread_context) {
        tc.root.board = board;
        tc.root.legal_moves = legal_moves;
        tc.root.moves.size = list.size;
        for (int i = 0; i < list.size; i++) {
            tc.root.moves.move[i] = list.move[i];
            tc.root.moves.value[i] = 0;
        }
    }

    // A new table date, the helper woken, the main thread's search.
    trans_new_search();
    if constexpr (ThreadCount > 1) second_thread_wake();
    search_run(thread_context[0]);
    if constexpr (ThreadCount > 1)
        thread_context[1].control.stop.store(true, std::memory_order_release);
    search_update(thread_context[0]);
}

// The iterations live in their own functions, so that no local of this frame
// is live across the jump back to the abort point.
void search_run(ThreadContext& tc) {
    if (setjmp(tc.control.abort_point) != 0) {
        search_update(tc);
        return;
    }
    tc.board = tc.root.board;
    timer_reset(tc.info.timer);
    timer_start(tc.info.timer);
    history_clear(tc);
    search_params_read(tc);
    // The shared root tables are reset by one thread alone, the one of the
    // highest index: the second thread in kavo2, the only one in kavo1.
    if (tc.index == ThreadCount - 1) root_tables_reset();
    root_moves_order(tc);
    node_budget_countdown(tc.control);
    if (ThreadCount > 1 && tc.is_helper()) {
        // A budget spent before the helper came to search (the countdown
        // above then keeps the usual interval) leaves it nothing to do.
        if (node_budget_spent()) return;
        iterate_second(tc);
        return;
    }
    iterate_main(tc);
}

void search_check(ThreadContext& tc) {
    if (ThreadCount > 1 && tc.is_helper()) {
        if (tc.control.stop.load(std::memory_order_acquire) || node_budget_spent())
            search_abort(tc);
        node_budget_countdown(tc.control);
        return;
    }

    // 1. The progress line, at most once a second.
    search_update(tc);
    SearchInfo& info = tc.info;
    if (info.time >= tc.control.last_info_time + InfoInterval) {
        tc.control.last_info_time = info.time;
        send("info time %.0f nodes %" PRId64 " nps %.0f cpuload %.0f", info.time * 1000.0,
             search_total_nodes(), total_nps(info.time), info.cpu * 1000.0);
        search_hooks.hashfull();
    }

    // 2. Commands waiting on standard input.
    search_hooks.poll();

    // 3. Hard limits: depth, nodes and time.
    const SearchLimits& limits = search_limits;
    RootState& root = tc.root;
    if (limits.depth_limited && root.depth > limits.depth_limit) root.time_up = true;
    if (node_budget_spent() && root.depth > 1) root.time_up = true;
    node_budget_countdown(tc.control);
    if (limits.time_limited) {
        if (info.time >= limits.hard_time) root.time_up = true;
        if (info.time >= limits.soft_time && !root.dropped && !root.dropped_before &&
            root.move_index == 0)
            root.time_up = true;
    }

    // 4. Never abandoned before the first pass of depth 1 is over, except
    // past the hard limit once a root move has a value: on a nearly empty
    // clock a long depth 1 would lose on time.
    bool past_hard =
        limits.time_limited && info.time >= limits.hard_time && tc.root_best.move != MoveNone;
    if ((tc.control.can_stop || past_hard) &&
        (tc.control.stop.load(std::memory_order_acquire) || (root.time_up && !limits.infinite)))
        search_abort(tc);
}

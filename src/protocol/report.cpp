// The search reports: the MultiPV line table, "info" lines and "bestmove".
#include "protocol/report.h"

#include <cinttypes>
#include <cstring>

#include "core/output.h"
#include "protocol/uci.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"

PvLine pv_lines[MultiPvMax];

namespace {

// MultiPV lines as their last report left them: lines 1 .. count, the
// bound they go out with, and whether they went out.
struct LineSet {
    int count;
    int flags;
    bool sent;
};

// The lines of a short search are held back; the answer sends those of the
// last completed iteration that never went out. The table's lines as its
// last report left them, and a copy of the last completed iteration's.
LineSet table_set;
LineSet completed_set;
PvLine completed_lines[MultiPvMax];

} // namespace

void pv_lines_clear(int count) {
    table_set.count = 0;
    table_set.flags = 0;
    table_set.sent = false;
    if (count > MultiPvMax) count = MultiPvMax;
    for (int k = 0; k < count; k++) {
        PvLine& line = pv_lines[k];
        line.mate_distance = 0;
        line.depth = line.seldepth = 0;
        line.value = ValueNone;
        line.time = 0.0;
        line.nodes = 0;
        line.pv[0] = '\0';
    }
}

// Moves to mate: positive when the side to move mates, negative when it is
// mated, 0 for an ordinary score.
int mate_distance(int value) {
    if (value < -ValueMateBound) return -((ValueMate + value) / 2); // mated after whole moves
    if (value > ValueMateBound) return (ValueMate - value + 1) / 2; // mating plies, up to moves
    return 0;
}

namespace {

// The table entry a new line of pass i goes to: its own on the first pass
// or while empty, else the place its value earns among the lines above,
// the lower ones moving down one place.
int pv_line_slot(int pass, int value, int count) {
    if (pass == 0 || pv_lines[pass].value == ValueNone) return pass;
    for (int k = 0; k < count; k++) {
        if (pv_lines[k].value > value) continue;
        for (int j = count - 2; j >= k; j--) pv_lines[j + 1] = pv_lines[j];
        return k;
    }
    return pass;
}

// The line carries its speed as well: a tournament manager records the
// figures of the line with the score beside each move.
void pv_line_send(int number, const PvLine& line, int flags) {
    static const char* const bound_text[4] = {"", " upperbound", " lowerbound", ""};
    if (flags == 0) return;
    const double nps = line.time > 0.0 ? double(line.nodes) * 1000.0 / line.time : 0.0;
    if (line.mate_distance == 0)
        send("info multipv %d depth %d seldepth %d score cp %d%s time %.0f nodes %" PRId64
             " nps %.0f pv %s",
             number, line.depth, line.seldepth, line.value, bound_text[flags & BoundMask],
             line.time, line.nodes, nps, line.pv);
    else
        send("info multipv %d depth %d seldepth %d score mate %d%s time %.0f nodes %" PRId64
             " nps %.0f pv %s",
             number, line.depth, line.seldepth, line.mate_distance, bound_text[flags & BoundMask],
             line.time, line.nodes, nps, line.pv);
}

// The main thread's new best line of the pass into the MultiPV table, and
// the table's lines up to it once the search has run long enough.
void pv_lines_report(int pass, const BestLine& best, int seldepth, double time) {
    const int count = search_limits.last_pv_index + 1;

    int p = pv_line_slot(pass, best.value, count);
    PvLine& line = pv_lines[p];
    line.mate_distance = mate_distance(best.value);
    line.depth = best.depth;
    line.seldepth = seldepth;
    line.value = best.value;
    line.time = time * 1000.0;
    line.nodes = search_total_nodes();
    pv_to_text(best.pv, line.pv, PvTextSize);

    // Time only grows: once a report sends, every later one of the search
    // does, so the last report of a set tells whether all of it went out.
    table_set.count = pass + 1;
    table_set.flags = best.flags;
    table_set.sent = time > double(count - 1) && best.flags != 0;
    if (table_set.sent)
        for (int k = 0; k <= pass; k++) pv_line_send(k + 1, pv_lines[k], best.flags);
}

// The iteration's table as it stands at its end; count 0 forgets the last
// completed iteration.
void pv_lines_done(int count) {
    completed_set.count = count < table_set.count ? count : table_set.count;
    completed_set.flags = table_set.flags;
    completed_set.sent = table_set.sent;
    for (int k = 0; k < completed_set.count; k++) completed_lines[k] = pv_lines[k];
}

// Before the answer: the lines of the last completed iteration that were
// held back, numbered from 1; while no iteration has completed (a search
// ended between the passes of its first), the lines it has so far.
void held_lines_send() {
    const bool completed = completed_set.count > 0;
    LineSet& set = completed ? completed_set : table_set;
    if (set.sent) return;
    const PvLine* lines = completed ? completed_lines : pv_lines;
    for (int k = 0; k < set.count; k++) pv_line_send(k + 1, lines[k], set.flags);
    set.sent = true;
}

// "info currmove": the main thread's root move and its number from 1.
void currmove_send(Move m, int number) {
    char text[8];
    move_to_text(m, text, sizeof text);
    send("info currmove %s currmovenumber %d", text, number);
}

void hashfull_report() {
    send("info hashfull %.0f", trans_hashfull());
}

} // namespace

void report_hooks_install() {
    search_hooks = {poll_input,      pv_lines_clear, pv_lines_done,
                    pv_lines_report, currmove_send,  hashfull_report};
}

// The final answer, after any MultiPV lines held back. With no legal move
// at the root the answer is the null move "0000"; "ponder" follows when the
// variation has a second move.
void send_best_move() {
    held_lines_send();
    const SearchAnswer answer = search_answer();
    send("info time %.0f nodes %" PRId64 " nps %.0f cpuload %.0f", answer.time * 1000.0,
         search_total_nodes(), answer.speed, answer.cpu * 1000.0);
    hashfull_report();

    const BestLine& best = answer.best;
    if (best.move == MoveNone) {
        send("bestmove 0000");
        return;
    }
    char move[8], ponder[8];
    move_to_text(best.move, move, sizeof move);
    if (best.pv[0] == best.move && best.pv[1] != MoveNone && best.pv[1] != MoveNull) {
        move_to_text(best.pv[1], ponder, sizeof ponder);
        send("bestmove %s ponder %s", move, ponder);
    } else {
        send("bestmove %s", move);
    }
}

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

// The bound the table's lines go out with (that of its last report), and
// the last completed iteration's lines with theirs: a short search's lines
// are held back, and the answer sends what of them the client lacks.
int table_flags;
int completed_count;
int completed_flags;
PvLine completed_lines[MultiPvMax];

// What the client holds: for each line number the last line sent with it.
struct SentLine {
    bool sent;
    int flags;
    PvLine line;
};
SentLine client_lines[MultiPvMax];

} // namespace

void pv_lines_clear(int count) {
    table_flags = 0;
    if (count > MultiPvMax) count = MultiPvMax;
    for (int k = 0; k < count; k++) {
        PvLine& line = pv_lines[k];
        line.pass = -1;
        line.move = MoveNone;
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

// The entry a new line of pass i goes to. The table holds one line per
// pass, in score order: the pass's earlier line leaves its place (the lines
// below it move up), then the new line goes above the first line of the
// earlier passes whose value is not above its own (so above one of equal
// value), that line and those below it moving down one place. Pass 0
// always takes entry 0.
int pv_line_slot(int pass, int value) {
    for (int k = 0; k <= pass; k++) {
        if (pv_lines[k].value == ValueNone || pv_lines[k].pass != pass) continue;
        for (int j = k; j < pass; j++) pv_lines[j] = pv_lines[j + 1];
        break;
    }
    for (int k = 0; k < pass; k++) {
        if (pv_lines[k].value > value) continue;
        for (int j = pass - 1; j >= k; j--) pv_lines[j + 1] = pv_lines[j];
        return k;
    }
    return pass;
}

bool same_line(const PvLine& a, const PvLine& b) {
    return a.mate_distance == b.mate_distance && a.depth == b.depth && a.seldepth == b.seldepth &&
           a.value == b.value && a.time == b.time && a.nodes == b.nodes &&
           std::strcmp(a.pv, b.pv) == 0;
}

// The line carries its speed as well: a tournament manager records the
// figures of the line with the score beside each move.
void pv_line_send(int number, const PvLine& line, int flags) {
    static const char* const bound_text[4] = {"", " upperbound", " lowerbound", ""};
    if (flags == 0) return;
    client_lines[number - 1] = {true, flags, line};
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

    PvLine& line = pv_lines[pv_line_slot(pass, best.value)];
    line.pass = pass;
    line.move = best.move;
    line.mate_distance = mate_distance(best.value);
    line.depth = best.depth;
    line.seldepth = seldepth;
    line.value = best.value;
    line.time = time * 1000.0;
    line.nodes = search_total_nodes();
    pv_to_text(best.pv, line.pv, PvTextSize);

    table_flags = best.flags;
    if (time > double(count - 1))
        for (int k = 0; k <= pass; k++) pv_line_send(k + 1, pv_lines[k], best.flags);
}

// The iteration's count lines are complete: kept as the last completed
// iteration's. Count 0 starts a search: no iteration has completed, and
// the client holds no line.
void pv_lines_done(int count) {
    completed_count = count;
    completed_flags = table_flags;
    for (int k = 0; k < count; k++) completed_lines[k] = pv_lines[k];
    if (count == 0)
        for (SentLine& sent : client_lines) sent.sent = false;
}

// Sends the line under its number unless the client holds it already.
void line_send_unless_held(int k, const PvLine& line, int flags) {
    const SentLine& held = client_lines[k];
    if (!held.sent || held.flags != flags || !same_line(held.line, line))
        pv_line_send(k + 1, line, flags);
}

bool among_lines(Move m, const PvLine* lines, int count) {
    for (int k = 0; k < count; k++)
        if (lines[k].move == m) return true;
    return false;
}

// Before the answer, for each line number the deepest line the search has:
// the lines the iteration cut short has so far, then those of the last
// completed iteration whose moves they do not show, in their order. Each
// goes out unless the client holds it already: so the lines held back go
// out, none goes out after a deeper one of its number, and the last lines
// show each move once.
void deepest_lines_send() {
    int count = search_limits.last_pv_index + 1;
    if (count > MultiPvMax) count = MultiPvMax;
    int current = 0;
    while (current < count && pv_lines[current].value != ValueNone) current++;
    for (int k = 0; k < current; k++) line_send_unless_held(k, pv_lines[k], table_flags);
    int k = current;
    for (int c = 0; c < completed_count && k < count; c++)
        if (!among_lines(completed_lines[c].move, pv_lines, current))
            line_send_unless_held(k++, completed_lines[c], completed_flags);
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

// The final answer, after the deepest MultiPV lines the client lacks. With
// no legal move at the root the answer is the null move "0000"; "ponder"
// follows when the variation has a second move.
void send_best_move() {
    deepest_lines_send();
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

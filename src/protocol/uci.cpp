// Start-up, the command loop, its three states (idle, searching, holding a
// best move) and every UCI command.
#include "protocol/uci.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "book/book.h"
#include "core/option.h"
#include "core/output.h"
#include "eval/pst.h"
#include "platform/platform.h"
#include "position/attack.h"
#include "position/keys.h"
#include "position/piece_values.h"
#include "protocol/input.h"
#include "protocol/limits.h"
#include "protocol/option_change.h"
#include "protocol/position.h"
#include "protocol/report.h"
#include "protocol/version.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"

bool searching = false;
bool hold_bestmove = false;
bool bestmove_pending = false;

namespace {

// "ucinewgame" came during a search: the piece-square tables are rebuilt
// once it has ended, since the searching boards' running sums were taken
// from the tables that search began with (the corner tables of a king,
// bishop and knight ending among them).
bool pst_rebuild_after_search = false;

// The engine's own banner, printed before the first command is read.
void banner_print() {
    std::printf("  %s \n\n", EngineName);
    std::printf("  by Marrowby\n\n");
    std::printf("  A UCI engine: alpha-beta with a shared transposition table,\n");
    std::printf("  null move, futility pruning, reductions and extensions,\n");
    std::printf("  a tapered evaluation with endgame knowledge,\n");
    std::printf("  piece-square tables, pawn structure and king safety,\n");
    std::printf("  and an optional opening book.\n\n");
    std::printf("                       Threads Used = %d \n\n", ThreadCount);
    std::fflush(stdout);
}

// Present only in a profile-generating build; the same code in every build,
// so that the profiled functions match the ones compiled with the profile.
#if defined(__GNUC__) && !defined(_WIN32)
extern "C" void __gcov_dump() __attribute__((weak));
#endif

// Ends the process with exit code 0, the second thread first. No static
// destructor runs: a second thread that did not answer in time may still be
// searching through the shared records.
[[noreturn]] void program_end() {
    threads_end();
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__GNUC__) && !defined(_WIN32)
    if (__gcov_dump) __gcov_dump(); // _Exit skips the handlers that write the profile
#endif
    std::_Exit(0);
}

bool starts_with(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool is_command(const char* line, const char* word) {
    return std::strcmp(line, word) == 0;
}

// A tab counts as a space; blanks at both ends are dropped. Returns the
// start of the trimmed line.
char* line_normalise(char* line) {
    for (char* p = line; *p != '\0'; p++)
        if (*p == '\t') *p = ' ';
    while (is_blank(*line)) line++;
    size_t length = std::strlen(line);
    while (length > 0 && is_blank(line[length - 1])) line[--length] = '\0';
    return line;
}

// The text from start to end without blanks at its ends; runs of spaces
// inside become one when collapse is set.
void text_trim(char* start, char* end, bool collapse, char* out) {
    while (start < end && is_blank(*start)) start++;
    while (end > start && is_blank(end[-1])) end--;
    char* o = out;
    for (const char* p = start; p < end; p++)
        if (!collapse || *p != ' ' || p[-1] != ' ') *o++ = *p;
    *o = '\0';
}

// Stops the running search of both threads; the "go" in progress answers.
void search_stop() {
    threads_stop();
    hold_bestmove = false;
}

// The answer held back after "go infinite" or "go ponder". On a reported
// position nothing was searched.
void held_bestmove_send() {
    if (game_board_ok)
        send_best_move();
    else
        send("bestmove 0000");
    bestmove_pending = false;
    threads_wait();
}

// With "OwnBook" and a limited search, a book move is the answer at once,
// with a one-move variation that the empty root result does not replace.
// Under "searchmoves" only a move of the list: another one is searched
// instead.
bool book_answer() {
    if (!option_get_bool("OwnBook") || search_limits.infinite) return false;
    search_reports_reset();
    Move m = book_move(game_board);
    if (m == MoveNone) return false;
    const MoveList& allowed = search_limits.searchmoves;
    if (allowed.size > 0 && !movelist_contains(allowed, m)) return false;
    search_answer_book(m);
    return true;
}

void command_go(const char* line) {
    if (searching || bestmove_pending) return;
    engine_init();
    if (!game_board_ok) {
        // A reported position is never searched; an infinite or ponder
        // search still holds its answer until "stop" or "ponderhit".
        GoArguments args = go_arguments_read(line, nullptr);
        bestmove_pending = args.infinite || args.ponder;
        if (!bestmove_pending) send("bestmove 0000");
        return;
    }
    // The search starts from cleared records; in a king, bishop and knight
    // ending the piece-square table takes the corners.
    search_clear();
    pst_kbnk_setup(game_board);
    search_limits = parse_go(line, game_board);
    search_limits.last_pv_index = option_multipv() - 1;
    hold_bestmove = search_limits.infinite;
    searching = true;
    bestmove_pending = false;
    if (!book_answer()) search_start(game_board, search_limits);
    searching = false;
    if (pst_rebuild_after_search) {
        pst_rebuild_after_search = false;
        threads_wait();
        piece_square_rebuild();
    }
    bestmove_pending = hold_bestmove;
    if (bestmove_pending) return;
    send_best_move();
    threads_wait();
}

void command_isready() {
    if (!searching && !bestmove_pending) engine_init();
    send("readyok");
}

void command_ponderhit() {
    if (searching) {
        search_limits.infinite = false;
        hold_bestmove = false;
    } else if (bestmove_pending) {
        held_bestmove_send();
    }
}

void command_position(const char* line) {
    if (searching || bestmove_pending) return;
    engine_init();
    game_board_ok = position_from_text(game_board, line + std::strlen("position "));
}

[[noreturn]] void command_quit() {
    program_end();
}

// "setoption name N value V": the name ends just before "value ", its
// words joined by single spaces; the value keeps its inner spaces. Both are
// trimmed at their ends. The consequences run whether or not the line named
// an option.
void command_setoption(char* line) {
    if (searching || bestmove_pending) return;
    char* name = std::strstr(line, "name ");
    char* value = std::strstr(line, "value ");
    if (name == nullptr || value == nullptr || value < name) {
        options_apply("");
        return;
    }
    name += std::strlen("name ");
    char* text = value + std::strlen("value ");
    // The name ends where "value " begins: "name value 5" names nothing.
    text_trim(name, value, true, name);
    text_trim(text, text + std::strlen(text), false, text);
    option_set(name, text);
    options_apply(name);
}

void command_stop() {
    if (searching)
        search_stop();
    else if (bestmove_pending)
        held_bestmove_send();
}

void command_uci() {
    send("id name %s", EngineName);
    send("id author Marrowby");
    option_declare_all();
    send("uciok");
}

void command_ucinewgame() {
    if (searching) {
        // The second thread ends its search; the main thread's goes on.
        threads_wait();
        pst_rebuild_after_search = true;
        return;
    }
    if (bestmove_pending)
        threads_wait(); // the tables are shared
    else if (engine_ready)
        trans_clear();
    piece_square_rebuild();
}

// A line that did not fit is not carried out. Had it been an obeyed
// "position", the interface now believes in a position the engine does not
// have: the game position becomes unusable.
void uci_rejected(char* head) {
    head = line_normalise(head);
    bool position = starts_with(head, "position ") || is_command(head, "position");
    if (!position || searching || bestmove_pending) return;
    engine_init();
    game_board_ok = false;
}

// The end of input during a search stops it as "stop" does: the "go" in
// progress answers, and the next read ends the program. A held answer is
// sent before the end.
void uci_input_end() {
    if (searching) {
        search_stop();
        return;
    }
    if (bestmove_pending) held_bestmove_send();
    program_end();
}

} // namespace

void engine_main() {
    platform_unbuffer_stdio();
    std::srand(unsigned(std::time(nullptr)));
    banner_print();
    engine_tables_init();
    uci_loop();
}

void uci_loop() {
    engine_ready = false;
    searching = false;
    hold_bestmove = false;
    bestmove_pending = false;
    search_clear();
    game_board_ok = board_from_fen(game_board, StartFen);
    for (;;) uci_step();
}

// One line buffer per nesting level: a command read by the polling of a
// running search must not overwrite the line of the "go" that started it.
void uci_step() {
    static char lines[2][LineBufferSize];
    static int depth = 0;
    if (depth >= 2) return;
    char* line = lines[depth];
    depth++;
    LineStatus status = my_file_read_line(input_buffer, line, true);
    if (status == LineStatus::Line)
        uci_execute(line);
    else if (status == LineStatus::TooLong)
        uci_rejected(line);
    else if (status == LineStatus::End)
        uci_input_end();
    depth--;
}

// Carries out the waiting commands of a running "go". A poll ends at "stop":
// the lines after it are left to the top-level loop. Outside a "go" (unit
// tests, tools) standard input is never read.
void poll_input() {
    if (!searching) return;
    while (!threads_stop_requested() && input_available()) uci_step();
}

void uci_execute(char* line) {
    line = line_normalise(line);
    if (starts_with(line, "debug ")) return;
    if (starts_with(line, "go ") || is_command(line, "go"))
        command_go(line);
    else if (is_command(line, "isready"))
        command_isready();
    else if (is_command(line, "ponderhit"))
        command_ponderhit();
    else if (starts_with(line, "position "))
        command_position(line);
    else if (is_command(line, "quit"))
        command_quit();
    else if (starts_with(line, "setoption "))
        command_setoption(line);
    else if (is_command(line, "stop"))
        command_stop();
    else if (is_command(line, "uci"))
        command_uci();
    else if (is_command(line, "ucinewgame"))
        command_ucinewgame();
}

void engine_tables_init() {
    report_hooks_install();
    option_init();
    board_tables_init();
    piece_tables_init();
    rank_bits_init();
    piece_value_init();
    distance_init();
    attack_tables_init();
    castle_keep_init();
    castle_key_init();
    trans_init();
}

void engine_init() {
    if (engine_ready) return;
    engine_ready = true;
    book_reopen();
    trans_alloc(option_hash_megabytes());
    pawn_setup();
    threads_init();
    options_push();
    eval_setup();
    search_clear();
}

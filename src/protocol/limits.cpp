// Reading "go": the arguments, the depth and mate limits, and the clock
// turned into a soft and a hard time limit.
#include "protocol/limits.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/option.h"
#include "core/output.h"
#include "position/legal.h"
#include "protocol/input.h"
#include "protocol/position.h"

namespace {

enum class Keyword {
    None,
    Wtime,
    Btime,
    Winc,
    Binc,
    Movestogo,
    Movetime,
    Depth,
    Mate,
    Nodes,
    Infinite,
    Ponder,
    Searchmoves
};

struct KeywordEntry {
    const char* word;
    Keyword keyword;
    bool takes_argument;
};

const KeywordEntry keywords[] = {
    {"wtime", Keyword::Wtime, true},         {"btime", Keyword::Btime, true},
    {"winc", Keyword::Winc, true},           {"binc", Keyword::Binc, true},
    {"movestogo", Keyword::Movestogo, true}, {"movetime", Keyword::Movetime, true},
    {"depth", Keyword::Depth, true},         {"mate", Keyword::Mate, true},
    {"nodes", Keyword::Nodes, true},         {"infinite", Keyword::Infinite, false},
    {"ponder", Keyword::Ponder, false},      {"searchmoves", Keyword::Searchmoves, false},
};

const KeywordEntry* keyword_find(const char* word) {
    for (const KeywordEntry& entry : keywords)
        if (std::strcmp(entry.word, word) == 0) return &entry;
    return nullptr;
}

// Cuts the copy of the line into words at spaces; returns the word count.
int words_split(char* text, char** words, int capacity) {
    int count = 0;
    char* p = text;
    while (*p != '\0' && count < capacity) {
        while (*p == ' ') *p++ = '\0';
        if (*p == '\0') break;
        words[count++] = p;
        while (*p != ' ' && *p != '\0') p++;
    }
    return count;
}

// A clock run out is sent as a negative time by some interfaces; it counts
// as 0, as does a negative depth or mate (depth 1 still completes).
int not_negative(int value) {
    return value < 0 ? 0 : value;
}

void argument_store(GoArguments& args, Keyword keyword, const char* word) {
    switch (keyword) {
    case Keyword::Wtime:
        args.wtime = not_negative(text_to_int(word)) * 0.001;
        break;
    case Keyword::Btime:
        args.btime = not_negative(text_to_int(word)) * 0.001;
        break;
    case Keyword::Winc:
        args.winc = text_to_int(word) * 0.001;
        break;
    case Keyword::Binc:
        args.binc = text_to_int(word) * 0.001;
        break;
    case Keyword::Movestogo:
        args.movestogo = text_to_int(word);
        break;
    case Keyword::Movetime:
        args.movetime = not_negative(text_to_int(word)) * 0.001;
        break;
    case Keyword::Depth:
        args.depth = not_negative(text_to_int(word));
        break;
    case Keyword::Mate:
        args.mate = not_negative(text_to_int(word));
        break;
    case Keyword::Nodes: {
        // Saturates far out; a negative budget is none at all.
        long long nodes = std::strtoll(word, nullptr, 10);
        args.nodes = nodes > 0 ? int64_t(nodes) : 0;
        break;
    }
    default:
        break;
    }
}

// The clock formula. Moves to go are taken as ClockMovesMax unless given
// within 1 .. ClockMovesMax. Above ClockReserveFrom seconds ClockReserve
// seconds are kept back, below it half the time. Pondering spends
// PonderFactor times as much per move. With more than ClockBaseFewMoves
// moves to go the base is ClockBaseShare of the time and increments to
// come, with fewer the share of one move more; with more than
// ClockHardFewMoves moves to go the hard limit is the increment's part and
// ClockHardShare of the time, with fewer the share of one move more. The
// soft limit is at most ClockSoftShare of the hard one.
constexpr int ClockMovesMax = 29;
constexpr double ClockReserveFrom = 20.0;
constexpr double ClockReserve = 10.0;
constexpr double ClockTimeMin = 0.01;
constexpr double PonderFactor = 1.35;
constexpr int ClockBaseFewMoves = 4;
constexpr double ClockBaseShare = 0.2;
constexpr int ClockHardFewMoves = 3;
constexpr double ClockHardShare = 0.25;
constexpr double ClockSoftShare = 0.2;

// What a fixed move time keeps back for the answer to leave the engine:
// this many seconds, or half the time when it is shorter.
constexpr double MoveTimeMargin = 0.050;

// The clock formula: soft and hard limits from the own remaining time and
// increment, both in seconds.
void clock_limits(SearchLimits& limits, double own_time, double increment, int movestogo) {
    int moves = movestogo >= 1 && movestogo <= ClockMovesMax ? movestogo : ClockMovesMax;
    // The time that may be spent: the clock less its reserve.
    double spendable = own_time > ClockReserveFrom ? own_time - ClockReserve : own_time * 0.5;
    if (spendable < ClockTimeMin) spendable = ClockTimeMin;
    double factor = option_get_bool("Ponder") ? PonderFactor : 1.0;
    // What the increments to come add to each move.
    double increment_share = increment * (moves - 1) / moves;
    // One move's share: of the spendable time (more when pondering) and of
    // the increments, at most the whole spendable time.
    double even_share = std::min(factor * spendable / moves + increment_share, spendable);
    // The time and the increments to come, and the base taken from them.
    double to_control = spendable + moves * increment_share;
    double base =
        moves > ClockBaseFewMoves ? ClockBaseShare * to_control : to_control / (moves + 1);
    // The most the hard limit may be: the base, or the move's share when
    // that is more, but never above the spendable time.
    double ceiling = std::min(std::max(base, even_share), spendable);
    double hard = moves > ClockHardFewMoves
                      ? std::min(increment_share + ClockHardShare * spendable, ceiling)
                      : std::min(increment_share + spendable / (moves + 1), ceiling);
    limits.time_limited = true;
    limits.hard_time = hard;
    limits.soft_time = std::min(even_share, ClockSoftShare * hard);
}

// Every argument absent.
GoArguments go_arguments_none() {
    GoArguments args;
    args.wtime = args.btime = args.winc = args.binc = -1.0;
    args.movestogo = -1;
    args.movetime = -1.0;
    args.depth = args.mate = -1;
    args.nodes = -1;
    args.infinite = args.ponder = false;
    args.searchmoves.size = 0;
    return args;
}

// The limit of both the soft and the hard time for "movetime" seconds.
double movetime_limit(double movetime) {
    double margin = std::min(MoveTimeMargin, 0.5 * movetime);
    return std::max(movetime - margin, 0.0);
}

// The limits from the arguments for the given side to move.
SearchLimits parse_go_limits(const GoArguments& args, int side) {
    SearchLimits limits = {};
    if (args.depth >= 0) {
        limits.depth_limited = true;
        limits.depth_limit = args.depth;
    } else if (args.mate >= 0) {
        limits.depth_limited = true;
        limits.depth_limit = int(std::min(2.0 * args.mate - 1.0, double(INT_MAX)));
    }

    double own_time = side == White ? args.wtime : args.btime;
    double increment = side == White ? args.winc : args.binc;
    if (increment < 0.0) increment = 0.0;
    if (args.movetime >= 0.0) {
        // A fixed time per move is a deadline: the answer must be out by it.
        limits.time_limited = true;
        limits.soft_time = limits.hard_time = movetime_limit(args.movetime);
    } else if (own_time >= 0.0) {
        clock_limits(limits, own_time, increment, args.movestogo);
    }

    if (args.nodes >= 0) {
        limits.node_limited = true;
        limits.node_limit = args.nodes;
    }

    if (args.infinite || args.ponder) limits.infinite = true;
    limits.searchmoves = args.searchmoves;
    return limits;
}

// The moves "searchmoves" names: which of the position's legal moves the
// words after it name.
struct NamedMoves {
    const Board* board; // none: no move is read
    MoveList legal;
    bool named[MoveListCapacity];
};

void named_moves_forget(NamedMoves& moves) {
    for (bool& named : moves.named) named = false;
}

void named_moves_init(NamedMoves& moves, const Board* board) {
    static Board scratch; // the generator works on a board it may change
    moves.board = board;
    moves.legal.size = 0;
    if (board != nullptr) {
        scratch = *board;
        generate_legal(moves.legal, scratch);
    }
    named_moves_forget(moves);
}

void named_moves_add(NamedMoves& moves, const char* word) {
    if (moves.board == nullptr) return;
    Move m = legal_move_named(word, *moves.board, moves.legal);
    for (int i = 0; i < moves.legal.size; i++)
        if (moves.legal.move[i] == m) moves.named[i] = true;
}

// The named moves in the legal list's order, each once.
void named_moves_list(const NamedMoves& moves, MoveList& list) {
    list.size = 0;
    for (int i = 0; i < moves.legal.size; i++)
        if (moves.named[i]) movelist_add(list, moves.legal.move[i]);
}

} // namespace

// Splits the line into words; keywords match exactly and the ones that take
// an argument consume the next word. The words after "searchmoves" up to
// the next keyword are moves; a second "searchmoves" starts the list anew.
// Everything else is skipped.
GoArguments go_arguments_read(const char* line, const Board* board) {
    static char text[LineBufferSize];
    static char* words[LineBufferSize / 2 + 1];
    static NamedMoves searchmoves;
    std::strncpy(text, line, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    int count = words_split(text, words, int(sizeof words / sizeof words[0]));

    GoArguments args = go_arguments_none();
    named_moves_init(searchmoves, board);
    bool in_searchmoves = false;
    for (int i = 1; i < count; i++) {
        const KeywordEntry* entry = keyword_find(words[i]);
        if (entry == nullptr) {
            if (in_searchmoves) named_moves_add(searchmoves, words[i]);
            continue;
        }
        in_searchmoves = entry->keyword == Keyword::Searchmoves;
        if (in_searchmoves) named_moves_forget(searchmoves);
        if (entry->keyword == Keyword::Infinite)
            args.infinite = true;
        else if (entry->keyword == Keyword::Ponder)
            args.ponder = true;
        if (!entry->takes_argument) continue;
        if (i + 1 >= count) {
            // A missing number is taken as 0, so that the limit still ends
            // the search.
            error_report("parse_go(): missing argument\n");
            argument_store(args, entry->keyword, "0");
            break;
        }
        argument_store(args, entry->keyword, words[++i]);
    }
    named_moves_list(searchmoves, args.searchmoves);
    return args;
}

SearchLimits parse_go(const char* line, const Board& board) {
    return parse_go_limits(go_arguments_read(line, &board), board.side);
}

// The move picker: ordering values and the staged picker.
//
// A node walks a list of stage codes; each stage is generated only when the
// one before it is used up, so an early cut-off saves the rest of the
// generation. Each stage's moves pass a filter (the stage code + 1) before
// they are returned; every move returned is legal.
#include "search/picker.h"

#include <cassert>

#include "position/make.h"
#include "position/piece_values.h"
#include "position/see.h"
#include "search/delta.h"
#include "search/thread.h"

namespace {

// Stage codes of the picker.
constexpr int StageEvasions = 1; // all legal evasions, prepared by sort_init
constexpr int StageTransMove = 2;
constexpr int StageGoodCaptures = 3;
constexpr int StageBadCaptures = 4;
constexpr int StageKillers = 5;
constexpr int StageQuiets = 6;
constexpr int StageQsEvasions = 7; // pseudo-legal evasions
constexpr int StageQsCaptures = 8;
constexpr int StageQsChecks = 9; // quiet checking moves
constexpr int StageEnd = 10;

// Entry points into stage_list.
constexpr int StagesInCheck = 0;
constexpr int StagesFull = 2;
constexpr int StagesQsInCheck = 8;
constexpr int StagesQsWithChecks = 10;
constexpr int StagesQs = 13;

// clang-format off
const int stage_list[15] = {
    StageEvasions,   StageEnd,                                                     // in check
    StageTransMove,  StageGoodCaptures, StageKillers, StageQuiets, StageBadCaptures, StageEnd,
    StageQsEvasions, StageEnd,                                                     // qs in check
    StageQsCaptures, StageQsChecks,     StageEnd,                                  // qs with checks
    StageQsCaptures, StageEnd,                                                     // qs
};
// clang-format on

constexpr int FilterEvasions = StageEvasions;
constexpr int FilterTransMove = StageTransMove + 1;
constexpr int FilterGoodCaptures = StageGoodCaptures + 1;
constexpr int FilterBadCaptures = StageBadCaptures + 1;
constexpr int FilterKillers = StageKillers + 1;
constexpr int FilterQuiets = StageQuiets + 1;
constexpr int FilterQsEvasions = StageQsEvasions + 1;
constexpr int FilterQsCaptures = StageQsCaptures + 1;
constexpr int FilterQsChecks = StageQsChecks + 1;

// Ordering values of one list of every kind of move: the table move above
// all; captures that do not lose, from GoodBase; the killers; quiet moves
// by their history from QuietBase, below every capture that does not lose;
// losing captures from BadBase, below all.
constexpr int TransMoveValue = 32766;
constexpr int GoodBase = 4000;
constexpr int EnPassantValue = GoodBase + EnPassantCaptureValue;
constexpr int Killer1Value = 4;
constexpr int Killer2Value = 2;
constexpr int QuietBase = -24000;
constexpr int BadBase = -28000;

inline void list_single(MoveList& list, Move m) {
    list.size = 0;
    if (m != MoveNone) movelist_add(list, m);
}

// Quiescence stages prepared one at a time: generated, valued and sorted.
void sort_qs_evasions(MoveList& list, const Board& board, const Checkers& checkers) {
    generate_pseudo_evasions(list, board, checkers);
    for (int i = 0; i < list.size; i++) {
        Move m = list.move[i];
        list.value[i] = int16_t(move_is_quiet(m, board) ? QuietBase : capture_value(m, board));
    }
    movelist_sort(list);
}

void sort_qs_captures(MoveList& list, const Board& board) {
    generate_captures_valued(list, board);
    movelist_sort(list);
}

// Prepares the next stage of the node's list; false at the end.
bool stage_prepare(ThreadContext& tc, SortState& s) {
    int code = stage_list[s.stage_pos++];
    s.pos = 0;
    MoveList& list = s.list;
    const Board& board = *s.board;
    switch (code) {
    case StageTransMove:
        list_single(list, s.tt_move);
        s.filter = FilterTransMove;
        return true;
    case StageGoodCaptures:
        sort_qs_captures(list, board);
        s.bad.size = 0;
        s.filter = FilterGoodCaptures;
        return true;
    case StageBadCaptures:
        for (int i = 0; i < s.bad.size; i++) list.move[i] = s.bad.move[i];
        list.size = s.bad.size;
        s.filter = FilterBadCaptures;
        return true;
    case StageKillers:
        list.size = 0;
        if (s.killer1 != MoveNone) movelist_add(list, s.killer1);
        if (s.killer2 != MoveNone) movelist_add(list, s.killer2);
        s.filter = FilterKillers;
        return true;
    case StageQuiets: {
        generate_quiets(list, board);
        if (list.size >= 2) {
            const uint16_t* history = tc.tables.history;
            for (int i = 0; i < list.size; i++)
                list.value[i] = int16_t(history[history_index(list.move[i], board)] + QuietBase);
        }
        // Many quiet moves have no history yet: they keep their order last.
        movelist_sort_above(list, QuietBase);
        s.filter = FilterQuiets;
        return true;
    }
    case StageQsEvasions:
        sort_qs_evasions(list, board, *s.checkers);
        s.filter = FilterQsEvasions;
        return true;
    case StageQsCaptures:
        sort_qs_captures(list, board);
        s.filter = FilterQsCaptures;
        return true;
    case StageQsChecks:
        generate_quiet_checks(list, *s.board);
        s.filter = FilterQsChecks;
        return true;
    default:
        return false;
    }
}

} // namespace

int capture_value(Move m, const Board& board) {
    if (move_takes_en_passant(m)) return EnPassantCaptureValue;
    int captured = board.squares[move_to(m)];
    if (captured != Empty)
        return capture_order_value(piece_kind[captured], piece_kind[board.squares[move_from(m)]]);
    return promotion_order_value(m);
}

bool capture_is_good(Move m, const Board& board) {
    if (move_takes_en_passant(m)) return true;
    if (move_promotes(m)) {
        if (move_underpromotes(m)) return false;
        return board.squares[move_to(m)] != Empty || see_at_least(m, board, 0);
    }
    return piece_value[board.squares[move_to(m)]] >= piece_value[board.squares[move_from(m)]] ||
           see_at_least(m, board, 0);
}

// One ordering value for every kind of move (evasions, root moves): TT move,
// captures that do not lose, killers, quiet moves by history, then the rest.
void score_all_moves(ThreadContext& tc, MoveList& list, int height, Move tt_move) {
    if (list.size < 2) return;
    const Board& board = tc.board;
    const HistoryTables& t = tc.tables;
    Move killer1 = t.killers[height][0], killer2 = t.killers[height][1];
    for (int i = 0; i < list.size; i++) {
        Move m = list.move[i];
        int value;
        if (m == tt_move) {
            value = TransMoveValue;
        } else if (move_is_quiet(m, board)) {
            value = m == killer1   ? Killer1Value
                    : m == killer2 ? Killer2Value
                                   : t.history[history_index(m, board)] + QuietBase;
        } else if (move_takes_en_passant(m)) {
            value = EnPassantValue;
        } else {
            value = capture_value(m, board) + (capture_is_good(m, board) ? GoodBase : BadBase);
        }
        list.value[i] = int16_t(value);
    }
}

void sort_init(ThreadContext& tc, SortState& state, const Checkers& checkers, int height,
               Move tt_move) {
    assert(height >= 0 && height < MaxHeight); // the killers' row
    Board& board = tc.board;
    const HistoryTables& t = tc.tables;
    state.tt_move = tt_move;
    state.killer1 = t.killers[height][0];
    state.killer2 = t.killers[height][1];
    state.pos = 0;
    state.ratio = HistoryMax;
    state.board = &board;
    state.checkers = &checkers;
    if (checkers.count > 0) {
        generate_legal_evasions(state.list, board, checkers);
        score_all_moves(tc, state.list, height, tt_move);
        movelist_sort(state.list);
        state.filter = FilterEvasions;
        state.stage_pos = StagesInCheck + 1;
    } else {
        state.list.size = 0;
        state.filter = 0;
        state.stage_pos = StagesFull;
    }
}

void sort_init_qs(SortState& state, Board& board, const Checkers& checkers, bool checks) {
    state.tt_move = state.killer1 = state.killer2 = MoveNone;
    state.pos = 0;
    state.ratio = HistoryMax;
    state.board = &board;
    state.checkers = &checkers;
    state.delta = false;
    state.list.size = 0;
    state.filter = 0;
    state.stage_pos = checkers.count > 0 ? StagesQsInCheck : checks ? StagesQsWithChecks : StagesQs;
}

Move sort_next(ThreadContext& tc, SortState& state) {
    Board& board = *state.board;
    do {
        while (state.pos < state.list.size) {
            Move m = state.list.move[state.pos++];
            state.ratio = HistoryMax;
            switch (state.filter) {
            case FilterEvasions:
                return m;
            case FilterTransMove:
                if (move_is_pseudo_legal(m, board) && pseudo_move_is_legal(m, board)) return m;
                break;
            case FilterGoodCaptures:
                if (m == state.tt_move) break;
                if (!capture_is_good(m, board)) {
                    movelist_add(state.bad, m);
                    break;
                }
                if (pseudo_move_is_legal(m, board)) return m;
                break;
            case FilterBadCaptures:
            case FilterQsEvasions:
                if (pseudo_move_is_legal(m, board)) return m;
                break;
            case FilterKillers:
                if (m == state.tt_move) break;
                if (quiet_move_is_pseudo_legal(m, board) && pseudo_move_is_legal(m, board))
                    return m;
                break;
            case FilterQuiets:
                if (m == state.tt_move || m == state.killer1 || m == state.killer2) break;
                if (pseudo_move_is_legal(m, board)) {
                    state.ratio = history_ratio(tc, m);
                    return m;
                }
                break;
            case FilterQsCaptures:
                if (state.delta && delta_drops(m, board, state.delta_base, state.delta_floor))
                    break;
                if (capture_is_good(m, board) && pseudo_move_is_legal(m, board)) return m;
                break;
            case FilterQsChecks:
                if (see_at_least(m, board, 0) && pseudo_move_is_legal(m, board)) return m;
                break;
            }
        }
    } while (stage_prepare(tc, state));
    return MoveNone;
}

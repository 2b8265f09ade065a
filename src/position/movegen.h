// Move lists and the pseudo-legal generators. Moves are appended in a fixed
// order (piece lists, then direction lists): the search keeps that order
// among equally rated moves, so it decides which tree is searched.
#pragma once

#include "position/attack.h"
#include "position/move.h"

constexpr int MoveListCapacity = 256;

struct MoveList {
    int size;
    uint16_t move[MoveListCapacity];
    int16_t value[MoveListCapacity + 1]; // one spare slot for the sort sentinel
};

inline void movelist_clear(MoveList& list) {
    list.size = 0;
}
inline void movelist_add(MoveList& list, Move m) {
    list.move[list.size++] = uint16_t(m);
}
bool movelist_contains(const MoveList& list, Move m);
void movelist_sort(MoveList& list);
// The same order for a list whose values are none below floor: the moves
// valued floor are only set aside and put back last.
void movelist_sort_above(MoveList& list, int floor);
int move_sort_key(Move m);
void movelist_set_order_values(MoveList& list);

// The capture ordering values: the most valuable victim first, then the
// least valuable attacker; a promotion without capture by its piece
// (knight -4 .. queen -1); en passant as a pawn taking a pawn.
constexpr int EnPassantCaptureValue = 5;
constexpr int capture_order_value(int captured_kind, int mover_kind) {
    return 6 * captured_kind - mover_kind + 5;
}
inline int promotion_order_value(Move m) {
    return move_promotion_index(m) + KindKnight - 5;
}

// Captures and promotions, then en passant, each with its capture ordering
// value.
void generate_captures_valued(MoveList& list, const Board& board);
void generate_quiets(MoveList& list, const Board& board);
void generate_all(MoveList& list, const Board& board);
// The moves that parry the check: pseudo-legal or legal ones; listed, or
// only looked for (nothing is appended, and the result tells whether there
// is one; a list returns false).
enum class EvasionMoves : bool { PseudoLegal, Legal };
enum class EvasionOutput : bool { List, ExistsOnly };
bool generate_evasions(MoveList& list, const Board& board, const Checkers& checkers,
                       EvasionMoves moves, EvasionOutput output);
void generate_pseudo_evasions(MoveList& list, const Board& board, const Checkers& checkers);
void generate_legal_evasions(MoveList& list, const Board& board, const Checkers& checkers);
bool legal_evasion_exists(const Board& board, const Checkers& checkers);
void generate_castles(MoveList& list, const Board& board);
void push_pawn_move(MoveList& list, int from, int to);
void push_promotions(MoveList& list, int from, int to);

// Only the tests call these: list operations the search has no use for,
// and the captures without their values, which generate_captures_valued
// must list move for move.
void movelist_remove(MoveList& list, int pos);
void movelist_copy(MoveList& dst, const MoveList& src);
void movelist_filter(MoveList& list, Board& board, bool (*test)(Move, Board&), bool keep);
void generate_captures(MoveList& list, const Board& board);

// Legality of single moves, checking moves, legal move lists, mate and
// stalemate.
#include "position/legal.h"

#include <initializer_list>

#include "position/make.h"
#include "position/rays.h"

namespace {

bool made_move_checks(Move m, Board& board) {
    UndoInfo undo;
    move_make(board, m, undo);
    bool check = side_in_check(board);
    move_unmake(board, m, undo);
    return check;
}

// Which destinations the pseudo-legality test of a normal move allows.
enum class Destination : bool { Any, EmptyOnly };

// Steps 2 to 4 of the pseudo-legality test for a normal move.
bool normal_move_is_pseudo_legal(Move m, const Board& board, Destination destination) {
    int from = move_from(m);
    int to = move_to(m);
    int own = colour_flag(board.side);
    int code = board.squares[from];
    if ((code & own) == 0) return false;
    int target = board.squares[to];
    if (target & own) return false;
    if (destination == Destination::EmptyOnly && target != Empty) return false;
    if (piece_is_pawn(code)) {
        if (back_rank[to]) return false;
        int u = forward_step(board.side);
        int d = to - from;
        if (target != Empty) return d == u - 1 || d == u + 1;
        return d == u || (d == 2 * u && relative_row(from, board.side) == Row2 &&
                          board.squares[from + u] == Empty);
    }
    return piece_attacks_square(board, code, from, to);
}

} // namespace

bool pseudo_move_is_legal(Move m, Board& board) {
    int from = move_from(m);
    int to = move_to(m);
    int king = board.piece_list[board.side][0];
    int enemy = board.side ^ 1;
    if (move_takes_en_passant(m)) {
        // Both pawns leave their squares: the rank may open onto the king.
        UndoInfo undo;
        move_make(board, m, undo);
        bool legal = !square_attacked_by(board, king, enemy);
        move_unmake(board, m, undo);
        return legal;
    }
    if (board.squares[from] & KingFlag) return !square_attacked_by(board, to, enemy);
    if (!square_is_pinned(board, from, board.side)) return true;
    return line_step[king - to] == line_step[king - from]; // along the pin
}

bool move_is_pseudo_legal(Move m, const Board& board) {
    if (move_kind(m) != MoveNormal) return special_move_is_pseudo_legal(m, board);
    return normal_move_is_pseudo_legal(m, board, Destination::Any);
}

bool quiet_move_is_pseudo_legal(Move m, const Board& board) {
    if (move_castles(m)) return special_move_is_pseudo_legal(m, board);
    if (move_kind(m) != MoveNormal) return false;
    return normal_move_is_pseudo_legal(m, board, Destination::EmptyOnly);
}

bool special_move_is_pseudo_legal(Move m, const Board& board) {
    MoveList scratch;
    generate_all(scratch, board);
    return movelist_contains(scratch, m);
}

bool move_gives_check(Move m, Board& board) {
    if (move_kind(m) != MoveNormal) return made_move_checks(m, board);
    int from = move_from(m);
    int to = move_to(m);
    int king = board.piece_list[board.side ^ 1][0];
    int code = board.squares[from];
    if ((code & attack_kinds[king - to]) != 0 && ray_is_clear(board, to, king)) return true;
    // Discovered: the man leaves the line between an own slider and the king.
    int t = line_step[king - from];
    if (t == 0 || ray_end(board, from, t) != king) return false;
    int q = board.squares[ray_end(board, from, -t)];
    return (q & colour_flag(board.side)) != 0 && (q & slider_kinds[t]) != 0 &&
           line_step[king - to] != t;
}

namespace {

// The moves from from64 to the squares of targets, which lie along step:
// nearest first, as a walk along the ray meets them.
template <int Step> inline void add_moves_along(MoveList& list, int from64, uint64_t targets) {
    while (targets != 0) {
        const int to64 = Step > 0 ? std::countr_zero(targets) : 63 - std::countl_zero(targets);
        targets ^= uint64_t(1) << to64;
        movelist_add(list, move_make64(from64, to64));
    }
}

// A slider's quiet moves onto the squares of checking, ray by ray in the
// order of its steps.
template <int... Steps>
inline void slider_moves_onto(StepPack<Steps...>, MoveList& list, const Board& board, int from,
                              uint64_t checking) {
    const int from64 = square_to64(from);
    (add_moves_along<Steps>(list, from64, ray_empty_squares<Steps>(board, from) & checking), ...);
}

// The empty squares from which a bishop (diagonal) or a rook (straight)
// would attack the king on square: along each line up to the first man.
template <int... Steps>
inline uint64_t lines_to(StepPack<Steps...>, const Board& board, int square) {
    return (... | ray_empty_squares<Steps>(board, square));
}

} // namespace

void push_if_check(MoveList& list, Move m, Board& board) {
    if (made_move_checks(m, board)) movelist_add(list, m);
}

void generate_quiet_checks(MoveList& list, Board& board) {
    const int me = board.side;
    const int own = colour_flag(me);
    const int u = forward_step(me);
    const int king = board.piece_list[me ^ 1][0];
    const int* sq = board.squares;
    movelist_clear(list);

    // 1. Men that uncover an own slider's line onto the enemy king.
    int candidates[9];
    int candidate_count = 0;
    for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
        int s = *p;
        if ((sq[s] & attack_kinds[king - s]) == 0) continue;
        int t = line_step[king - s];
        if (t == 0) continue;
        int b = ray_end(board, s, t);
        if ((sq[b] & own) == 0 || ray_end(board, b, t) != king) continue;
        candidates[candidate_count++] = b;
    }

    // 2. Discovered checks: every move that leaves the line.
    for (int i = 0; i < candidate_count; i++) {
        int b = candidates[i];
        int code = sq[b];
        int line = line_step[b - king];
        if (piece_is_pawn(code)) {
            int row = relative_row(b, me);
            if (row == Row7 || sq[b + u] != Empty || line == line_step[b + u - king]) continue;
            movelist_add(list, move_make_squares(b, b + u, MoveNormal));
            if (row == Row2 && sq[b + 2 * u] == Empty)
                movelist_add(list, move_make_squares(b, b + 2 * u, MoveNormal));
        } else if (piece_is_slider(code)) {
            for (const int* s = piece_directions[code]; *s != 0; s++)
                for (int to = b + *s; sq[to] == Empty; to += *s)
                    movelist_add(list, move_make_squares(b, to, MoveNormal));
        } else {
            for (const int* s = piece_directions[code]; *s != 0; s++) {
                int to = b + *s;
                if (sq[to] == Empty && line != line_step[to - king])
                    movelist_add(list, move_make_squares(b, to, MoveNormal));
            }
        }
    }

    // 3. Direct checks by pieces that are not candidates: the moves onto the
    // empty squares that see the king, ray by ray, nearest first (a knight's
    // jumps in the order of its steps, which is the order of the squares).
    const int king64 = square_to64(king);
    const uint64_t diagonal = lines_to(unrolled<BishopSteps>, board, king);
    const uint64_t straight = lines_to(unrolled<RookSteps>, board, king);
    const uint64_t knight_checks = ray_tables.reach[KindKnight][king64] & ~board.occupied;
    for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
        int from = *p;
        bool candidate = false;
        for (int i = 0; i < candidate_count; i++) candidate |= candidates[i] == from;
        if (candidate) continue;
        switch (piece_kind[sq[from]]) {
        case KindQueen:
            slider_moves_onto(unrolled<QueenSteps>, list, board, from, diagonal | straight);
            break;
        case KindRook:
            slider_moves_onto(unrolled<RookSteps>, list, board, from, straight);
            break;
        case KindBishop:
            slider_moves_onto(unrolled<BishopSteps>, list, board, from, diagonal);
            break;
        case KindKnight:
            add_moves_along<1>(list, square_to64(from),
                               ray_tables.reach[KindKnight][square_to64(from)] & knight_checks);
            break;
        default:
            break;
        }
    }

    // 4. Direct checks by pawn pushes onto the two squares a pawn checks from.
    int pawn = pawn_of_colour[me];
    for (int to : {king - u + 1, king - u - 1}) {
        if (sq[to - u] == pawn) {
            if (sq[to] == Empty) movelist_add(list, move_make_squares(to - u, to, MoveNormal));
        } else if (sq[to - 2 * u] == pawn && relative_row(to - 2 * u, me) == Row2 &&
                   sq[to] == Empty && sq[to - u] == Empty) {
            movelist_add(list, move_make_squares(to - 2 * u, to, MoveNormal));
        }
    }

    // 5. Castling that gives check.
    MoveList castles;
    movelist_clear(castles);
    generate_castles(castles, board);
    for (int i = 0; i < castles.size; i++) push_if_check(list, castles.move[i], board);
}

void generate_legal(MoveList& list, Board& board) {
    Checkers checkers;
    checkers_find(board, checkers);
    if (checkers.count > 0) {
        generate_legal_evasions(list, board, checkers);
        return;
    }
    generate_all(list, board);
    int kept = 0;
    for (int i = 0; i < list.size; i++)
        if (pseudo_move_is_legal(list.move[i], board)) list.move[kept++] = list.move[i];
    list.size = kept;
}

bool side_is_mated(const Board& board) {
    Checkers checkers;
    checkers_find(board, checkers);
    return checkers.count > 0 && !legal_evasion_exists(board, checkers);
}

bool side_is_stalemated(Board& board) {
    if (side_in_check(board)) return false;
    MoveList list;
    generate_all(list, board);
    for (int i = 0; i < list.size; i++)
        if (pseudo_move_is_legal(list.move[i], board)) return false;
    return true;
}

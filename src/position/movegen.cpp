// Move lists and the pseudo-legal generators. The append order follows the
// piece lists (king, queens, rooks, bishops, knights; then pawns) and the
// direction lists, and must not change: it decides the searched tree.
#include "position/movegen.h"

#include <initializer_list>

#include "position/attack.h"
#include "position/make.h"
#include "position/rays.h"

namespace {

inline void add_move(MoveList& list, int from, int to) {
    movelist_add(list, move_make_squares(from, to, MoveNormal));
}

// The generators below append through a cursor into the move array: its
// 16-bit stores cannot alias the board, so neither the squares nor the
// count need reloading after every move.
inline uint16_t* push_promotions_at(uint16_t* out, int base) {
    *out++ = uint16_t(base | PromoteQueen);
    *out++ = uint16_t(base | PromoteKnight);
    *out++ = uint16_t(base | PromoteRook);
    *out++ = uint16_t(base | PromoteBishop);
    return out;
}

// A slider's ray walked out: every empty square, then the first man met
// when it is an enemy.
template <bool Quiets, bool Captures, int Step>
inline void ray_moves(uint16_t*& out, const Board& board, int from, int base, int enemy_flag) {
    const int end = ray_end<Step>(board, from);
    if (Quiets)
        for (int to = from + Step; to != end; to += Step)
            *out++ = uint16_t(base | mailbox_to64[to]);
    if (Captures && (board.squares[end] & enemy_flag)) *out++ = uint16_t(base | mailbox_to64[end]);
}

// One knight or king step.
template <bool Quiets, bool Captures, int Step>
inline void jump_move(uint16_t*& out, const int* squares, int from, int base, int enemy_flag) {
    const int target = squares[from + Step];
    if ((Quiets && target == Empty) || (Captures && (target & enemy_flag)))
        *out++ = uint16_t(base | mailbox_to64[from + Step]);
}

template <bool Quiets, bool Captures, int... Steps>
inline void rays(StepPack<Steps...>, uint16_t*& out, const Board& board, int from, int base,
                 int enemy_flag) {
    (ray_moves<Quiets, Captures, Steps>(out, board, from, base, enemy_flag), ...);
}

template <bool Quiets, bool Captures, int... Steps>
inline void jumps(StepPack<Steps...>, uint16_t*& out, const int* squares, int from, int base,
                  int enemy_flag) {
    (jump_move<Quiets, Captures, Steps>(out, squares, from, base, enemy_flag), ...);
}

// The moves of the pieces (not pawns): captures, quiet moves or both, in
// one order for every kind of list, each ray walked out before its capture.
template <bool Quiets, bool Captures>
void piece_moves(MoveList& list, const Board& board, int enemy_flag) {
    const int* squares = board.squares;
    uint16_t* out = list.move + list.size;
    for (const int* p = board.piece_list[board.side]; *p != SquareNone; p++) {
        const int from = *p;
        const int base = (mailbox_to64[from] << 6) | MoveNormal;
        switch (piece_kind[squares[from]]) {
        case KindKnight:
            jumps<Quiets, Captures>(unrolled<KnightSteps>, out, squares, from, base, enemy_flag);
            break;
        case KindBishop:
            rays<Quiets, Captures>(unrolled<BishopSteps>, out, board, from, base, enemy_flag);
            break;
        case KindRook:
            rays<Quiets, Captures>(unrolled<RookSteps>, out, board, from, base, enemy_flag);
            break;
        case KindQueen:
            rays<Quiets, Captures>(unrolled<QueenSteps>, out, board, from, base, enemy_flag);
            break;
        case KindKing:
            jumps<Quiets, Captures>(unrolled<KingSteps>, out, squares, from, base, enemy_flag);
            break;
        default:
            break;
        }
    }
    list.size = int(out - list.move);
}

// Pawn captures toward the a-file, then toward the h-file, then the
// promoting push.
template <int Side> void pawn_captures(MoveList& list, const Board& board, int enemy_flag) {
    constexpr int u = forward_step(Side);
    const int* squares = board.squares;
    uint16_t* out = list.move + list.size;
    for (const int* p = board.pawn_list[Side]; *p != SquareNone; p++) {
        const int from = *p;
        if ((squares[from + u - 1] | squares[from + u + 1]) & enemy_flag) [[unlikely]] {
            const int base = (mailbox_to64[from] << 6) | MoveNormal;
            for (const int to : {from + u - 1, from + u + 1}) {
                if ((squares[to] & enemy_flag) == 0) continue;
                const int m = base | mailbox_to64[to];
                if (back_rank[to])
                    out = push_promotions_at(out, m);
                else
                    *out++ = uint16_t(m);
            }
        }
        if (relative_row(from, Side) == Row7 && squares[from + u] == Empty) [[unlikely]]
            out = push_promotions_at(out, (mailbox_to64[from] << 6) | mailbox_to64[from + u]);
    }
    list.size = int(out - list.move);
}

void en_passant_captures(MoveList& list, const Board& board) {
    int ep = board.en_passant_square;
    if (ep == SquareNone) return;
    int u = forward_step(board.side);
    int pawn = pawn_of_colour[board.side];
    if (board.squares[ep - u + 1] == pawn)
        movelist_add(list, move_make_squares(ep - u + 1, ep, MoveEnPassant));
    if (board.squares[ep - u - 1] == pawn)
        movelist_add(list, move_make_squares(ep - u - 1, ep, MoveEnPassant));
}

// The capture generators again, writing each move's ordering value beside
// it; the order of the moves is that of generate_captures.
struct ValuedCursor {
    uint16_t* move;
    int16_t* value;
    void put(int m, int value_of_move) {
        *move++ = uint16_t(m);
        *value++ = int16_t(value_of_move);
    }
};

// bias: 5 - the mover's kind. A ray with no enemy on it is skipped.
template <int Step>
inline void ray_capture_valued(ValuedCursor& out, const Board& board, int from, int base, int bias,
                               int enemy_flag) {
    constexpr int d = ray_index(Step);
    if ((ray_tables.beyond[d][square_to64(from)] & board.men_of[board.side ^ 1]) == 0) return;
    const int to = ray_end<Step>(board, from);
    const int target = board.squares[to];
    if (target & enemy_flag) out.put(base | mailbox_to64[to], 6 * piece_kind[target] + bias);
}

template <int Step>
inline void jump_capture_valued(ValuedCursor& out, const int* squares, int from, int base, int bias,
                                int enemy_flag) {
    const int target = squares[from + Step];
    if (target & enemy_flag)
        out.put(base | mailbox_to64[from + Step], 6 * piece_kind[target] + bias);
}

template <int... Steps>
inline void rays_valued(StepPack<Steps...>, ValuedCursor& out, const Board& board, int from,
                        int base, int bias, int enemy_flag) {
    (ray_capture_valued<Steps>(out, board, from, base, bias, enemy_flag), ...);
}

template <int... Steps>
inline void jumps_valued(StepPack<Steps...>, ValuedCursor& out, const int* squares, int from,
                         int base, int bias, int enemy_flag) {
    (jump_capture_valued<Steps>(out, squares, from, base, bias, enemy_flag), ...);
}

// The captures of one piece of the given kind.
template <int Kind>
inline void piece_kind_captures(ValuedCursor& out, const Board& board, int from, int enemy_flag) {
    // No enemy where the piece could go on an empty board: no capture.
    if ((ray_tables.reach[Kind][square_to64(from)] & board.men_of[board.side ^ 1]) == 0) return;
    const int base = (mailbox_to64[from] << 6) | MoveNormal;
    constexpr int bias = capture_order_value(0, Kind);
    const int* squares = board.squares;
    if constexpr (Kind == KindKing)
        jumps_valued(unrolled<KingSteps>, out, squares, from, base, bias, enemy_flag);
    else if constexpr (Kind == KindQueen)
        rays_valued(unrolled<QueenSteps>, out, board, from, base, bias, enemy_flag);
    else if constexpr (Kind == KindRook)
        rays_valued(unrolled<RookSteps>, out, board, from, base, bias, enemy_flag);
    else if constexpr (Kind == KindBishop)
        rays_valued(unrolled<BishopSteps>, out, board, from, base, bias, enemy_flag);
    else
        jumps_valued(unrolled<KnightSteps>, out, squares, from, base, bias, enemy_flag);
}

// A loop for each kind over the piece list, each with its own tests.
void piece_captures_valued(ValuedCursor& out, const Board& board, int enemy_flag) {
    const int* p = board.piece_list[board.side];
    piece_kind_captures<KindKing>(out, board, *p++, enemy_flag);
    for (; piece_list_kind(board, p) == KindQueen; p++)
        piece_kind_captures<KindQueen>(out, board, *p, enemy_flag);
    for (; piece_list_kind(board, p) == KindRook; p++)
        piece_kind_captures<KindRook>(out, board, *p, enemy_flag);
    for (; piece_list_kind(board, p) == KindBishop; p++)
        piece_kind_captures<KindBishop>(out, board, *p, enemy_flag);
    for (; piece_list_kind(board, p) == KindKnight; p++)
        piece_kind_captures<KindKnight>(out, board, *p, enemy_flag);
}

inline void put_promotions_valued(ValuedCursor& out, int base, int value_of_capture) {
    for (const int promote : {PromoteQueen, PromoteKnight, PromoteRook, PromoteBishop}) {
        const int m = base | promote;
        out.put(m, value_of_capture != 0 ? value_of_capture : promotion_order_value(m));
    }
}

template <int Side>
void pawn_captures_valued(ValuedCursor& out, const Board& board, int enemy_flag) {
    constexpr int u = forward_step(Side);
    const int* squares = board.squares;
    for (const int* p = board.pawn_list[Side]; *p != SquareNone; p++) {
        const int from = *p;
        if ((squares[from + u - 1] | squares[from + u + 1]) & enemy_flag) [[unlikely]] {
            const int base = (mailbox_to64[from] << 6) | MoveNormal;
            for (const int to : {from + u - 1, from + u + 1}) {
                const int target = squares[to];
                if ((target & enemy_flag) == 0) continue;
                const int m = base | mailbox_to64[to];
                const int value = capture_order_value(piece_kind[target], KindPawn);
                if (back_rank[to])
                    put_promotions_valued(out, m, value);
                else
                    out.put(m, value);
            }
        }
        if (relative_row(from, Side) == Row7 && squares[from + u] == Empty) [[unlikely]]
            put_promotions_valued(out, (mailbox_to64[from] << 6) | mailbox_to64[from + u], 0);
    }
}

} // namespace

void generate_captures_valued(MoveList& list, const Board& board) {
    const int enemy_flag = colour_flag(board.side ^ 1);
    ValuedCursor out{list.move, list.value};
    piece_captures_valued(out, board, enemy_flag);
    if (board.side == White)
        pawn_captures_valued<White>(out, board, enemy_flag);
    else
        pawn_captures_valued<Black>(out, board, enemy_flag);
    list.size = int(out.move - list.move);
    const int before = list.size;
    en_passant_captures(list, board);
    for (int i = before; i < list.size; i++) list.value[i] = EnPassantCaptureValue;
}

void movelist_remove(MoveList& list, int pos) {
    for (int i = pos + 1; i < list.size; i++) {
        list.move[i - 1] = list.move[i];
        list.value[i - 1] = list.value[i];
    }
    list.size--;
}

void movelist_copy(MoveList& dst, const MoveList& src) {
    dst.size = src.size;
    for (int i = 0; i < src.size; i++) {
        dst.move[i] = src.move[i];
        dst.value[i] = src.value[i];
    }
}

bool movelist_contains(const MoveList& list, Move m) {
    for (int i = 0; i < list.size; i++)
        if (list.move[i] == m) return true;
    return false;
}

// Stable insertion sort into non-increasing value, working from the end so
// that the sentinel behind the last entry stops every shift.
void movelist_sort(MoveList& list) {
    list.value[list.size] = -32768;
    for (int i = list.size - 2; i >= 0; i--) {
        uint16_t move = list.move[i];
        int16_t value = list.value[i];
        int j = i;
        for (; list.value[j + 1] > value; j++) {
            list.move[j] = list.move[j + 1];
            list.value[j] = list.value[j + 1];
        }
        list.move[j] = move;
        list.value[j] = value;
    }
}

void movelist_sort_above(MoveList& list, int floor) {
    uint16_t at_floor[MoveListCapacity];
    const int size = list.size;
    int kept = 0, low = 0;
    // Both places are written and one count moves on: which moves are at the
    // floor follows no pattern.
    for (int i = 0; i < size; i++) {
        const uint16_t move = list.move[i];
        const int16_t value = list.value[i];
        const bool floored = value == floor;
        list.move[kept] = move;
        list.value[kept] = value;
        at_floor[low] = move;
        kept += !floored;
        low += floored;
    }
    list.size = kept;
    movelist_sort(list);
    for (int i = 0; i < low; i++) {
        list.move[kept + i] = at_floor[i];
        list.value[kept + i] = int16_t(floor);
    }
    list.size = size;
}

int move_sort_key(Move m) {
    return (move_squares(m) << 2) | move_promotion_index(m);
}

void movelist_set_order_values(MoveList& list) {
    for (int i = 0; i < list.size; i++) list.value[i] = int16_t(-move_sort_key(list.move[i]));
}

void movelist_filter(MoveList& list, Board& board, bool (*test)(Move, Board&), bool keep) {
    int kept = 0;
    for (int i = 0; i < list.size; i++) {
        if (test(list.move[i], board) != keep) continue;
        list.move[kept] = list.move[i];
        list.value[kept] = list.value[i];
        kept++;
    }
    list.size = kept;
}

void push_promotions(MoveList& list, int from, int to) {
    Move m = move_make_squares(from, to, MoveNormal);
    movelist_add(list, m | PromoteQueen);
    movelist_add(list, m | PromoteKnight);
    movelist_add(list, m | PromoteRook);
    movelist_add(list, m | PromoteBishop);
}

void push_pawn_move(MoveList& list, int from, int to) {
    if (back_rank[to])
        push_promotions(list, from, to);
    else
        add_move(list, from, to);
}

void generate_captures(MoveList& list, const Board& board) {
    int enemy_flag = colour_flag(board.side ^ 1);
    movelist_clear(list);
    piece_moves<false, true>(list, board, enemy_flag);
    if (board.side == White)
        pawn_captures<White>(list, board, enemy_flag);
    else
        pawn_captures<Black>(list, board, enemy_flag);
    en_passant_captures(list, board);
}

void generate_quiets(MoveList& list, const Board& board) {
    int u = forward_step(board.side);
    movelist_clear(list);
    piece_moves<true, false>(list, board, 0);
    for (const int* p = board.pawn_list[board.side]; *p != SquareNone; p++) {
        int from = *p;
        int row = relative_row(from, board.side);
        if (row == Row7 || board.squares[from + u] != Empty) continue;
        add_move(list, from, from + u);
        if (row == Row2 && board.squares[from + 2 * u] == Empty) add_move(list, from, from + 2 * u);
    }
    generate_castles(list, board);
}

void generate_all(MoveList& list, const Board& board) {
    int enemy_flag = colour_flag(board.side ^ 1);
    int u = forward_step(board.side);
    movelist_clear(list);
    piece_moves<true, true>(list, board, enemy_flag);
    for (const int* p = board.pawn_list[board.side]; *p != SquareNone; p++) {
        int from = *p;
        if (board.squares[from + u - 1] & enemy_flag) push_pawn_move(list, from, from + u - 1);
        if (board.squares[from + u + 1] & enemy_flag) push_pawn_move(list, from, from + u + 1);
        if (board.squares[from + u] != Empty) continue;
        push_pawn_move(list, from, from + u);
        if (relative_row(from, board.side) == Row2 && board.squares[from + 2 * u] == Empty)
            add_move(list, from, from + 2 * u);
    }
    en_passant_captures(list, board);
    generate_castles(list, board);
}

// Castling as if the side were not in check: only the passage square is
// tested here, the arrival square by the legality test.
void generate_castles(MoveList& list, const Board& board) {
    const int* sq = board.squares;
    if (board.side == White) {
        if ((board.castle_flags & CastleWhiteKingside) && sq[F1] == Empty && sq[G1] == Empty &&
            !square_attacked_by(board, F1, Black))
            movelist_add(list, move_make_squares(E1, G1, MoveCastle));
        if ((board.castle_flags & CastleWhiteQueenside) && sq[D1] == Empty && sq[C1] == Empty &&
            sq[B1] == Empty && !square_attacked_by(board, D1, Black))
            movelist_add(list, move_make_squares(E1, C1, MoveCastle));
    } else {
        if ((board.castle_flags & CastleBlackKingside) && sq[F8] == Empty && sq[G8] == Empty &&
            !square_attacked_by(board, F8, White))
            movelist_add(list, move_make_squares(E8, G8, MoveCastle));
        if ((board.castle_flags & CastleBlackQueenside) && sq[D8] == Empty && sq[C8] == Empty &&
            sq[B8] == Empty && !square_attacked_by(board, D8, White))
            movelist_add(list, move_make_squares(E8, C8, MoveCastle));
    }
}

namespace {

// Appends for generate_evasions; with stop set nothing is appended and the
// first move found ends the generation.
struct EvasionSink {
    MoveList& list;
    bool stop;

    bool add(int from, int to, int flags) {
        if (stop) return true;
        movelist_add(list, move_make_squares(from, to, flags));
        return false;
    }
    bool add_pawn(int from, int to) {
        if (stop) return true;
        push_pawn_move(list, from, to);
        return false;
    }
};

// En passant captures the checking pawn; that also opens the diagonal
// behind it, which only a position set up by hand can have loaded with an
// enemy bishop or queen aimed at the king.
bool en_passant_opens_line(const Board& board, int king, int checker) {
    int code = board.squares[ray_end(board, checker, checker - king)];
    return (code & colour_flag(board.side ^ 1)) != 0 && (code & BishopFlag) != 0;
}

// En passant onto the checking line blocks the check, but the captured
// pawn leaves a square of its own: only making the move tells whether that
// opens another line onto the king. Kept out of line, so the copy's frame
// is only paid on this rare path.
[[gnu::noinline]] bool en_passant_block_is_legal(const Board& board, Move m) {
    Board copy = board;
    UndoInfo undo;
    move_make(copy, m, undo);
    return !square_attacked_by(copy, board.piece_list[board.side][0], board.side ^ 1);
}

} // namespace

bool generate_evasions(MoveList& list, const Board& board, const Checkers& checkers,
                       EvasionMoves moves, EvasionOutput output) {
    const bool legal = moves == EvasionMoves::Legal;
    const bool stop = output == EvasionOutput::ExistsOnly;
    int me = board.side;
    int enemy = me ^ 1;
    int enemy_flag = colour_flag(enemy);
    int king = board.piece_list[me][0];
    int u = forward_step(me);
    int pawn = pawn_of_colour[me];
    EvasionSink sink{list, stop};
    movelist_clear(list);

    // 1. King steps; the step straight away from a sliding checker stays on
    // its line, which a test with the king still on its square would miss.
    for (const int* s = KingSteps; *s != 0; s++) {
        if (*s == -checkers.step[0] || *s == -checkers.step[1]) continue;
        int to = king + *s;
        int target = board.squares[to];
        if (target != Empty && (target & enemy_flag) == 0) continue;
        if (legal && square_attacked_by(board, to, enemy)) continue;
        if (sink.add(king, to, MoveNormal)) return true;
    }
    if (checkers.count >= 2) return false;

    // 2. Captures of the checker.
    int checker = checkers.square[0];
    auto pinned = [&](int from) { return legal && square_is_pinned(board, from, me); };
    for (int from : {checker - u + 1, checker - u - 1})
        if (board.squares[from] == pawn && !pinned(from) && sink.add_pawn(from, checker))
            return true;
    int ep = board.en_passant_square;
    if (ep != SquareNone && checker == (ep ^ 16) &&
        !(legal && en_passant_opens_line(board, king, checker))) {
        for (int from : {ep - u + 1, ep - u - 1})
            if (board.squares[from] == pawn && !pinned(from) && sink.add(from, ep, MoveEnPassant))
                return true;
    }
    for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
        int from = *p;
        if (piece_attacks_square(board, board.squares[from], from, checker) && !pinned(from) &&
            sink.add(from, checker, MoveNormal))
            return true;
    }

    // 3. Interpositions on the line of a sliding checker.
    int step = checkers.step[0];
    if (step == 0) return false;
    for (int to = king + step; to != checker; to += step) {
        if (board.squares[to - u] == pawn) {
            if (!pinned(to - u) && sink.add_pawn(to - u, to)) return true;
        } else if (board.squares[to - u] == Empty && relative_row(to, me) == Row4 &&
                   board.squares[to - 2 * u] == pawn) {
            if (!pinned(to - 2 * u) && sink.add(to - 2 * u, to, MoveNormal)) return true;
        }
        // A set-up position may let en passant land between slider and king.
        if (to == ep) {
            for (int from : {ep - u + 1, ep - u - 1}) {
                if (board.squares[from] != pawn || pinned(from)) continue;
                Move m = move_make_squares(from, ep, MoveEnPassant);
                if (legal && !en_passant_block_is_legal(board, m)) continue;
                if (sink.add(from, ep, MoveEnPassant)) return true;
            }
        }
        for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
            int from = *p;
            if (piece_attacks_square(board, board.squares[from], from, to) && !pinned(from) &&
                sink.add(from, to, MoveNormal))
                return true;
        }
    }
    return false;
}

void generate_pseudo_evasions(MoveList& list, const Board& board, const Checkers& checkers) {
    generate_evasions(list, board, checkers, EvasionMoves::PseudoLegal, EvasionOutput::List);
}

void generate_legal_evasions(MoveList& list, const Board& board, const Checkers& checkers) {
    generate_evasions(list, board, checkers, EvasionMoves::Legal, EvasionOutput::List);
}

bool legal_evasion_exists(const Board& board, const Checkers& checkers) {
    MoveList scratch;
    return generate_evasions(scratch, board, checkers, EvasionMoves::Legal,
                             EvasionOutput::ExistsOnly);
}

// Static evaluation: cached material and pawn knowledge, the board's
// piece-square sums, draw patterns, fixed patterns and the term groups,
// mixed by the game phase and scaled toward a draw where material says so.
#include "eval/eval.h"

#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
#include "eval/terms.h"
#include "position/attack.h"
#include "position/rays.h"

namespace {

constexpr int TempoOpening = 20;
constexpr int TempoEndgame = 10;
// The early exits: how far outside the window a score must lie to be
// returned before the term groups still to come, as much as they may move
// it. Before king safety, passed pawns and piece activity:
constexpr int LazyMarginBeforeKingSafety = 359;
// Before piece activity alone:
constexpr int LazyMarginBeforeActivity = 124;

// The fixed patterns (centipawns). A bishop on a7 or b8 (h7, g8) shut in
// by the enemy pawn before it, and on a6 (h6), where it may still get out:
constexpr int TrappedBishopPenalty = 100;
constexpr int HalfTrappedBishopPenalty = 50;
// A d- or e-pawn at home with a man in front of it and its bishop not out:
constexpr int BlockedCentrePawnPenalty = 50;
// A rook shut in its corner by its own king, stepped aside without castling:
constexpr int CorneredRookPenalty = 50;

constexpr int sq(int file, int rank) {
    return square_make(file, rank);
}
// Where a bishop of each colour is trapped: a7, b8, h7, g8, a6, h6 for
// White, turned top to bottom for Black.
constexpr uint64_t white_trap_squares = square_bit(sq(0, 6)) | square_bit(sq(1, 7)) |
                                        square_bit(sq(7, 6)) | square_bit(sq(6, 7)) |
                                        square_bit(sq(0, 5)) | square_bit(sq(7, 5));
constexpr uint64_t black_trap_squares = square_bit(sq(0, 1)) | square_bit(sq(1, 0)) |
                                        square_bit(sq(7, 1)) | square_bit(sq(6, 0)) |
                                        square_bit(sq(0, 2)) | square_bit(sq(7, 2));

// True when one of colour's pieces after the king is a bishop (not a
// queen) on a square of the colour of square.
bool has_bishop_on_colour_of(const Board& board, int colour, int square) {
    int bishop = colour == White ? WhiteBishop : BlackBishop;
    for (const int* p = board.piece_list[colour] + 1; *p != SquareNone; p++)
        if (board.squares[*p] == bishop && square_is_dark(*p) == square_is_dark(square))
            return true;
    return false;
}

// Pawn endings with a lone pawn file that the defending king holds: the
// working scale of me drops to 0 or 1.
void draw_patterns(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn, int me,
                   int scale[2]) {
    int flags = mat.side_flags[me];
    int opp_king = board.piece_list[me ^ 1][0];
    int single = pawn.single_file_pawn[me];
    if ((flags & RookPawnDrawFlag) && single != SquareNone &&
        (square_column(single) == FileA || square_column(single) == FileH)) {
        int promotion = relative_square(Row8, square_column(single), me);
        if (square_distance[promotion - opp_king] <= 1 &&
            !has_bishop_on_colour_of(board, me, promotion))
            scale[me] = 0;
    }
    if ((flags & BishopPawnDrawFlag) && single != SquareNone) {
        if (square_column(opp_king) == square_column(single) &&
            relative_row(opp_king, me) > relative_row(single, me) &&
            !has_bishop_on_colour_of(board, me, opp_king))
            scale[me] = 1;
    }
    if (flags & KnightPawnDrawFlag) {
        int first = board.pawn_list[me][0];
        if (square_column(opp_king) == square_column(first) &&
            relative_row(opp_king, me) > relative_row(first, me) && relative_row(first, me) <= Row6)
            scale[me] = 1;
    }
}

// Phase mix, White's point of view.
int phase_mix(int op, int eg, int phase) {
    return (op * (256 - phase) + eg * phase) / 256;
}

// The side to move's sign: +1 for White, -1 for Black (arithmetic, as the
// side alternates from one evaluation to the next).
int side_sign(const Board& board) {
    return 1 - 2 * board.side;
}

int side_value(const Board& board, int v) {
    return side_sign(board) * v;
}

// A bishop that has taken the rook pawn and is shut in by the pawn in
// front of it, and the blocked centre pawns and cornered rooks. Adds them
// to the White-view opening and endgame scores.
void eval_patterns(const Board& board, int& op, int& eg) {
    const int* b = board.squares;
    auto at = [b](int file, int rank, int code) { return b[sq(file, rank)] == code; };
    auto held = [b](int file, int rank) { return b[sq(file, rank)] != Empty; };
    int trapped = 0;
    // The trap squares are seldom held: one test of the occupancy skips them.
    if (board.men_of[White] & white_trap_squares) {
        if ((at(0, 6, WhiteBishop) && at(1, 5, BlackPawn)) ||
            (at(1, 7, WhiteBishop) && at(2, 6, BlackPawn)))
            trapped -= TrappedBishopPenalty;
        if ((at(7, 6, WhiteBishop) && at(6, 5, BlackPawn)) ||
            (at(6, 7, WhiteBishop) && at(5, 6, BlackPawn)))
            trapped -= TrappedBishopPenalty;
        if (at(0, 5, WhiteBishop) && at(1, 4, BlackPawn)) trapped -= HalfTrappedBishopPenalty;
        if (at(7, 5, WhiteBishop) && at(6, 4, BlackPawn)) trapped -= HalfTrappedBishopPenalty;
    }
    if (board.men_of[Black] & black_trap_squares) {
        if ((at(0, 1, BlackBishop) && at(1, 2, WhitePawn)) ||
            (at(1, 0, BlackBishop) && at(2, 1, WhitePawn)))
            trapped += TrappedBishopPenalty;
        if ((at(7, 1, BlackBishop) && at(6, 2, WhitePawn)) ||
            (at(6, 0, BlackBishop) && at(5, 1, WhitePawn)))
            trapped += TrappedBishopPenalty;
        if (at(0, 2, BlackBishop) && at(1, 3, WhitePawn)) trapped += HalfTrappedBishopPenalty;
        if (at(7, 2, BlackBishop) && at(6, 3, WhitePawn)) trapped += HalfTrappedBishopPenalty;
    }
    op += trapped;
    eg += trapped;

    if (at(3, 1, WhitePawn) && held(3, 2) && at(2, 0, WhiteBishop)) op -= BlockedCentrePawnPenalty;
    if (at(4, 1, WhitePawn) && held(4, 2) && at(5, 0, WhiteBishop)) op -= BlockedCentrePawnPenalty;
    if (at(3, 6, BlackPawn) && held(3, 5) && at(2, 7, BlackBishop)) op += BlockedCentrePawnPenalty;
    if (at(4, 6, BlackPawn) && held(4, 5) && at(5, 7, BlackBishop)) op += BlockedCentrePawnPenalty;

    if ((at(2, 0, WhiteKing) || at(1, 0, WhiteKing)) &&
        (at(0, 0, WhiteRook) || at(0, 1, WhiteRook) || at(1, 0, WhiteRook)))
        op -= CorneredRookPenalty;
    if ((at(5, 0, WhiteKing) || at(6, 0, WhiteKing)) &&
        (at(7, 0, WhiteRook) || at(7, 1, WhiteRook) || at(6, 0, WhiteRook)))
        op -= CorneredRookPenalty;
    if ((at(2, 7, BlackKing) || at(1, 7, BlackKing)) &&
        (at(0, 7, BlackRook) || at(0, 6, BlackRook) || at(1, 7, BlackRook)))
        op += CorneredRookPenalty;
    if ((at(5, 7, BlackKing) || at(6, 7, BlackKing)) &&
        (at(7, 7, BlackRook) || at(7, 6, BlackRook) || at(6, 7, BlackRook)))
        op += CorneredRookPenalty;
}

// Working draw scales of both colours (sixteenths) before the drawish
// bishops: the material scales, lowered by the lone-file draw patterns and
// the recognisers' draws.
void draw_scales(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn, int scale[2]) {
    scale[White] = mat.draw_scale[White];
    scale[Black] = mat.draw_scale[Black];
    // Draw patterns of the lone pawn file.
    if (mat.side_flags[White] & (RookPawnDrawFlag | BishopPawnDrawFlag | KnightPawnDrawFlag))
        draw_patterns(board, mat, pawn, White, scale);
    if (mat.side_flags[Black] & (RookPawnDrawFlag | BishopPawnDrawFlag | KnightPawnDrawFlag))
        draw_patterns(board, mat, pawn, Black, scale);
    // Special endings known to be drawn.
    if (mat.recogniser != RecNone && material_recogniser_draw(board, mat.recogniser))
        scale[White] = scale[Black] = 1;
    // The material scales cap the working ones.
    for (int colour = White; colour <= Black; colour++)
        if (scale[colour] > mat.draw_scale[colour]) scale[colour] = mat.draw_scale[colour];
}

// The trace's record of a value returned.
template <bool Traced>
inline int returned(EvalTrace* trace, EvalExit exit, const int scale[2], int value) {
    if constexpr (Traced) {
        trace->exit = exit;
        trace->scale[White] = scale[White];
        trace->scale[Black] = scale[Black];
        trace->value = value;
    }
    return value;
}

// The static value of the position for the side to move. alpha and beta
// serve only the two early exits, which skip the costly term groups when
// the score is far outside the window; caches are the calling thread's.
// Traced, every step also writes what it added into the trace; untraced,
// those writes are not compiled at all.
template <bool Traced>
int evaluate_steps(EvalCaches& caches, const Board& board, int alpha, int beta, EvalTrace* trace) {
    // 1. Material and the board's piece-square sums.
    MaterialInfo mat;
    material_probe(caches, board, mat);
    int op = mat.opening + board.opening_psq;
    int eg = mat.endgame + board.endgame_psq;

    // 2. Pawn structure.
    PawnInfo pawn;
    pawn_probe(caches, board, pawn);
    op += pawn.opening;
    eg += pawn.endgame;
    if constexpr (Traced) {
        *trace = {};
        trace->material = mat;
        trace->pawns = pawn;
        trace->term[TermMaterial] = {mat.opening, mat.endgame};
        trace->term[TermPieceSquare] = {board.opening_psq, board.endgame_psq};
        trace->term[TermPawnStructure] = {pawn.opening, pawn.endgame};
    }

    // 3 to 5. Working draw scales: lone-file patterns, recognisers, the
    // material scales as a cap.
    int scale[2];
    draw_scales(board, mat, pawn, scale);
    if (scale[White] == 0 && scale[Black] == 0)
        return returned<Traced>(trace, EvalExit::DrawScales, scale, 0);

    // 6. Tempo.
    const int tempo = side_sign(board);
    op += tempo * TempoOpening;
    eg += tempo * TempoEndgame;

    // 7. Fixed patterns.
    if constexpr (Traced) {
        trace->term[TermTempo] = {tempo * TempoOpening, tempo * TempoEndgame};
        trace->term[TermPatterns] = {-op, -eg};
    }
    eval_patterns(board, op, eg);
    if constexpr (Traced) {
        trace->term[TermPatterns].opening += op;
        trace->term[TermPatterns].endgame += eg;
    }

    // 8. Early exit far outside the window, while both sides keep pieces.
    bool lazy = board.piece_count[White] >= 4 && board.piece_count[Black] >= 4;
    if (lazy) {
        int v = side_value(board, phase_mix(op, eg, mat.phase));
        if (v - LazyMarginBeforeKingSafety > beta || v + LazyMarginBeforeKingSafety < alpha)
            return returned<Traced>(trace, EvalExit::FirstLazyExit, scale, v);
    }

    // 9. King shelter.
    int shelter[2];
    shelter_penalties(caches, board, mat, shelter);
    const int shelter_op = (shelter[Black] - shelter[White]) * weight_king_safety / 256;
    op += shelter_op;

    // 10. Passed pawns.
    int pass_op[2], pass_eg[2];
    passed_eval(board, pawn, pass_op, pass_eg);
    const EvalPair passed = {(pass_op[White] - pass_op[Black]) * weight_passed_pawns / 256,
                             (pass_eg[White] - pass_eg[Black]) * weight_passed_pawns / 256};
    op += passed.opening;
    eg += passed.endgame;

    // 11. King attack.
    int attack[2] = {king_attack_sum(board, mat, White), king_attack_sum(board, mat, Black)};
    const int attack_op = (attack[White] - attack[Black]) * weight_king_safety / 256;
    op += attack_op;
    if constexpr (Traced) {
        trace->term[TermKingShelter] = {shelter_op, 0};
        for (int colour = White; colour <= Black; colour++) {
            trace->shelter[colour] = shelter[colour];
            trace->passed[colour] = {pass_op[colour], pass_eg[colour]};
            trace->attack[colour] = attack[colour];
        }
        trace->term[TermPassedPawns] = passed;
        trace->term[TermKingAttack] = {attack_op, 0};
    }

    // 12. Second early exit, with a narrower margin.
    if (lazy) {
        int v = side_value(board, phase_mix(op, eg, mat.phase));
        if (v - LazyMarginBeforeActivity > beta || v + LazyMarginBeforeActivity < alpha)
            return returned<Traced>(trace, EvalExit::SecondLazyExit, scale, v);
    }

    // 13. Piece activity.
    int act_op[2], act_eg[2];
    activity_eval(board, mat, pawn, act_op, act_eg);
    const EvalPair activity = {(act_op[White] - act_op[Black]) * weight_piece_activity / 256,
                               (act_eg[White] - act_eg[Black]) * weight_piece_activity / 256};
    op += activity.opening;
    eg += activity.endgame;
    if constexpr (Traced) {
        for (int colour = White; colour <= Black; colour++)
            trace->activity[colour] = {act_op[colour], act_eg[colour]};
        trace->term[TermActivity] = activity;
    }

    // 14. Phase mix.
    int v = phase_mix(op, eg, mat.phase);
    if constexpr (Traced) trace->mixed = v;

    // 15. Opposite-coloured bishops alone halve an unscaled side.
    if ((mat.flags & DrawishBishopsFlag) &&
        square_is_dark(board.piece_list[White][1]) != square_is_dark(board.piece_list[Black][1])) {
        for (int colour = White; colour <= Black; colour++)
            if (scale[colour] == DrawScaleFull) scale[colour] = DrawScaleFull / 2;
    }

    // 16. Draw scaling of the side that is ahead.
    if (scale[White] < DrawScaleFull && v > 0) v = v * scale[White] / DrawScaleFull;
    if (scale[Black] < DrawScaleFull && v < 0) v = -((-v) * scale[Black] / DrawScaleFull);

    // 17. Side to move's point of view.
    return returned<Traced>(trace, EvalExit::Complete, scale, side_value(board, v));
}

} // namespace

int evaluate(EvalCaches& caches, const Board& board, int alpha, int beta) {
    return evaluate_steps<false>(caches, board, alpha, beta, nullptr);
}

int evaluate_traced(EvalCaches& caches, const Board& board, int alpha, int beta, EvalTrace& trace) {
    return evaluate_steps<true>(caches, board, alpha, beta, &trace);
}

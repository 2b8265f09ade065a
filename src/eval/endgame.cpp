// The endgame recognisers: the draw rules of the special endings that the
// material entry names by its recogniser code, for the evaluation, and the
// dead draws by material alone, for the search.
#include "eval/endgame.h"

#include <initializer_list>

#include "eval/eval_caches.h"
#include "eval/material.h"
#include "position/attack.h"

namespace {

// Steps on the board as the pawn side sees it (below): a rank up, a file
// right.
constexpr int Up = forward_step(White);
constexpr int Right = 1;

int distance(int a, int b) {
    return square_distance[a - b];
}

// The square a pawn of the pawn side on the column promotes on.
constexpr int promotion_square(int column) {
    return relative_square(Row8, column, White);
}

// How squares are seen from the pawn side playing up the board with its
// first pawn on files a..d: the rows from its colour's side, and the
// columns turned over (XOR 15 maps FileA and FileH onto each other, as
// rank_flip does the rows) when that pawn stands on files e..h.
struct PawnView {
    int colour;
    int column_flip;
};

PawnView pawn_view(const Board& board, int pawn_colour) {
    const bool right_half = square_column(board.pawn_list[pawn_colour][0]) >= FileE;
    return {pawn_colour, right_half ? 15 : 0};
}

int seen(PawnView view, int sq) {
    return relative_square(square_row(sq), square_column(sq) ^ view.column_flip, view.colour);
}

// Up to six squares: the pawn side's pieces (king first), its pawns, then
// the other side's pieces and pawns, ended by 0 and normalised so that
// the pawn side is White with its first pawn on files a..d.
void draw_square_list(const Board& board, int pawn_colour, int list[8]) {
    int n = 0;
    for (int colour : {pawn_colour, pawn_colour ^ 1}) {
        for (const int* sq = board.piece_list[colour]; *sq != SquareNone && n < 7; sq++)
            list[n++] = *sq;
        for (const int* sq = board.pawn_list[colour]; *sq != SquareNone && n < 7; sq++)
            list[n++] = *sq;
    }
    list[n] = SquareNone;
    PawnView view = pawn_view(board, pawn_colour);
    for (int i = 0; i < n; i++) list[i] = seen(view, list[i]);
}

// Whether the defending bishop stands on, or has a line to, a square in
// front of the pawn. Only its own king blocks its lines: the pawn side's
// men can be driven away or captured.
bool bishop_blockade(int pawn, int bishop, int king) {
    int promotion = promotion_square(square_column(pawn));
    for (int sq = pawn + Up; sq <= promotion; sq += Up) {
        if (sq == bishop) return true;
        int step = line_step[sq - bishop];
        if (step != 15 && step != 17 && step != -15 && step != -17) continue;
        int t = bishop + step;
        while (t != sq && t != king) t += step;
        if (t == sq) return true;
    }
    return false;
}

bool knight_jump(int from, int to) {
    return (attack_kinds[to - from] & KnightFlag) != 0;
}

// KQ v KP with the pawn on the seventh: the queen side wins only when its
// king is close enough to help.
bool queen_v_pawn_draw(const int* list, bool pawn_to_move) {
    int K = list[0], P = list[1], k = list[2], q = list[3];
    int m = pawn_to_move ? 1 : 0;
    int pin = line_step[P - q] == K - P ? 1 : 0;
    int promotion = P + Up;
    bool queen_to_move = !pawn_to_move;
    int dist;
    auto on = [K](int a, int b) { return K == a || K == b; };
    if (P == square_make(0, 6)) {
        if (on(square_make(1, 6), square_make(1, 7))) {
            dist = 4 - m;
        } else if (K == A8 || (on(square_make(2, 6), C8) && q != A8)) {
            if (queen_to_move && square_column(q) != FileB) return false;
            dist = 4;
        } else {
            return false;
        }
    } else if (P == square_make(2, 6)) {
        if (K == C8) {
            dist = 5 - m;
        } else if (on(square_make(1, 6), B8)) {
            dist = 3 + pin - m;
        } else if (on(square_make(3, 6), D8)) {
            dist = 4 + pin - m;
        } else if (on(square_make(0, 6), A8) && q != C8) {
            if (queen_to_move && square_column(q) != FileB) return false;
            dist = 3;
        } else if (on(square_make(4, 6), E8) && q != C8) {
            if (queen_to_move && square_column(q) != FileD) return false;
            dist = 4;
        } else {
            return false;
        }
    } else {
        return false;
    }
    return distance(k, promotion) > dist;
}

// KR v KP: the pawn draws when its king escorts it and the rook's king is
// too far away.
bool rook_v_pawn_draw(const int* list, bool pawn_to_move) {
    int K = list[0], P = list[1], k = list[2], r = list[3];
    int king_pawn = distance(K, P);
    int row_gap = square_row(K) > square_row(P) ? square_row(K) - square_row(P)
                                                : square_row(P) - square_row(K);
    if (king_pawn == 2 && row_gap <= 1) {
        if (!pawn_to_move && square_column(r) != (square_column(K) + square_column(P)) / 2)
            return false;
    } else if (king_pawn != 1) {
        return false;
    }
    int promotion = promotion_square(square_column(P));
    int dist = distance(K, promotion) + distance(P, promotion);
    if (K == promotion) dist++;
    if (K == P + Up) {
        if (square_column(P) == FileA) return false;
        dist++;
    }
    if (square_column(r) != square_column(P) && square_row(r) != Row8) dist--;
    if (pawn_to_move) dist--;
    return distance(k, promotion) > dist;
}

bool knight_v_pawn_draw(const int* list) {
    int P = list[1], n = list[3];
    int last = relative_square(square_column(P) == FileA ? Row7 : Row8, square_column(P), White);
    for (int sq = P + Up; sq <= last; sq += Up)
        if (sq == n || knight_jump(n, sq)) return true;
    return false;
}

bool rook_pawn_v_rook_draw(const int* list) {
    int K = list[0], R = list[1], P = list[2], k = list[3], r = list[4];
    int promotion = promotion_square(square_column(P));
    if (k == promotion && square_column(r) > square_column(P)) return true;
    if (square_column(k) == square_column(P) && square_row(k) > square_row(P)) return true;
    if (R == promotion && square_row(P) == Row7 &&
        (k == square_make(6, 6) || k == square_make(7, 6)) && square_column(r) == square_column(P))
        return distance(K, P) > (square_row(r) <= Row3 ? 1 : 2);
    return false;
}

// The men of a pawn ending of at most four, as the pawn side sees them: its
// pawn, its king and its bishop (when it has one), and the lone king.
struct PawnEnding {
    int pawn;
    int king;
    int bishop;
    int lone_king;
};

PawnEnding pawn_ending_seen(const Board& board, int colour) {
    const PawnView view = pawn_view(board, colour);
    const int* pieces = board.piece_list[colour];
    return {seen(view, board.pawn_list[colour][0]), seen(view, pieces[0]),
            pieces[1] == SquareNone ? SquareNone : seen(view, pieces[1]),
            seen(view, board.piece_list[colour ^ 1][0])};
}

// Which side has the pawn (the extra pawn) in each evaluation recogniser.
int recogniser_pawn_colour(int code) {
    switch (code) {
    case RecKPKQ:
    case RecKPKR:
    case RecKPKB:
    case RecKPKN:
    case RecKNPK:
    case RecKRPKR:
    case RecKBPKB:
        return White;
    case RecKQKP:
    case RecKRKP:
    case RecKBKP:
    case RecKNKP:
    case RecKKNP:
    case RecKRKRP:
    case RecKBKBP:
        return Black;
    default:
        return -1;
    }
}
} // namespace

bool material_recogniser_draw(const Board& board, int code) {
    int pawn_colour = recogniser_pawn_colour(code);
    if (pawn_colour < 0) return false;
    int list[8];
    draw_square_list(board, pawn_colour, list);
    bool pawn_to_move = board.side == pawn_colour;
    switch (code) {
    case RecKPKQ:
    case RecKQKP:
        return queen_v_pawn_draw(list, pawn_to_move);
    case RecKPKR:
    case RecKRKP:
        return rook_v_pawn_draw(list, pawn_to_move);
    case RecKPKB:
    case RecKBKP:
        return bishop_blockade(list[1], list[3], list[2]);
    case RecKPKN:
    case RecKNKP:
        return knight_v_pawn_draw(list);
    case RecKNPK:
    case RecKKNP:
        return list[2] == square_make(0, 6) && distance(list[3], A8) <= 1;
    case RecKRPKR:
    case RecKRKRP:
        return rook_pawn_v_rook_draw(list);
    case RecKBPKB:
    case RecKBKBP:
        return square_is_dark(list[1]) != square_is_dark(list[4]) &&
               bishop_blockade(list[2], list[4], list[3]);
    default:
        return false;
    }
}

bool kpk_draw_test(int pawn, int king, int lone_king, bool white_to_move) {
    const int row = square_row(pawn);
    const bool king_beside = king == pawn - Right || king == pawn + Right;
    // The lone king opposite the own king, two ranks before it.
    const bool lone_opposite = lone_king == king + 2 * Up;
    if (lone_king == pawn + Up) {
        if (row <= Row6) return true;
        bool behind = king == pawn - Up + Right || king == pawn - Up - Right;
        if (row == Row7 && (white_to_move ? behind : !behind)) return true;
    } else if (lone_king == pawn + 2 * Up) {
        if (row <= Row5) return true;
        if (row == Row6 && (!white_to_move || !king_beside)) return true;
    } else if (king_beside) {
        if (lone_opposite && white_to_move) return true;
    } else if (king == pawn + Up - Right || king == pawn + Up || king == pawn + Up + Right) {
        if (row <= Row4 && lone_opposite && white_to_move) return true;
    }
    if (square_column(pawn) == FileA) {
        if (distance(lone_king, A8) <= 1) return true;
        int pawn_row = row < Row3 ? Row3 : row;
        if (square_column(king) == FileA && square_column(lone_king) == FileC &&
            square_row(lone_king) > pawn_row)
            return true;
    }
    return false;
}

// Dead draws by material alone, for the search: only with at most four men
// and the entry's DrawNodeFlag.
bool draw_recognised(EvalCaches& caches, const Board& board) {
    if (board.total_count > 4) return false;
    MaterialInfo info;
    material_probe(caches, board, info);
    if ((info.flags & DrawNodeFlag) == 0) return false;
    switch (info.recogniser) {
    case RecKK:
    case RecKBK:
    case RecKKB:
    case RecKNK:
    case RecKKN:
        return true;
    case RecKPK:
    case RecKKP: {
        int colour = info.recogniser == RecKPK ? White : Black;
        PawnEnding seen = pawn_ending_seen(board, colour);
        return kpk_draw_test(seen.pawn, seen.king, seen.lone_king, board.side == colour);
    }
    case RecKBKB:
        return square_is_dark(board.piece_list[White][1]) ==
               square_is_dark(board.piece_list[Black][1]);
    case RecKBPK:
    case RecKKBP: {
        int colour = info.recogniser == RecKBPK ? White : Black;
        PawnEnding seen = pawn_ending_seen(board, colour);
        return square_column(seen.pawn) == FileA && distance(seen.lone_king, A8) <= 1 &&
               square_is_dark(seen.bishop);
    }
    default:
        return false;
    }
}

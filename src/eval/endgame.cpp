// The endgame recognisers: the draw rules of the special endings that the
// material entry names by its recogniser code, for the evaluation, and the
// dead draws by material alone, for the search.
#include "eval/endgame.h"

#include <initializer_list>

#include "eval/eval_caches.h"
#include "eval/material.h"
#include "position/attack.h"

namespace {

// A square mirrored across the board: files a..h reversed, or ranks 1..8.
constexpr int flip_files(int sq) {
    return sq ^ 0x0F;
}
constexpr int flip_ranks(int sq) {
    return sq ^ 0xF0;
}
// Rank 1..8 and file 0..7 (a..h) of a board square.
constexpr int rank_of(int sq) {
    return square_row(sq) - Row1 + 1;
}
constexpr int file_of(int sq) {
    return square_column(sq) - FileA;
}

int distance(int a, int b) {
    return square_distance[a - b];
}

// How squares are seen from the pawn side playing up the board with its
// pawn on files a..d.
struct PawnView {
    bool files;
    bool ranks;
};

PawnView pawn_view(int pawn, int pawn_colour) {
    return {square_column(pawn) >= FileE, pawn_colour == Black};
}

int seen(PawnView view, int sq) {
    if (view.files) sq = flip_files(sq);
    if (view.ranks) sq = flip_ranks(sq);
    return sq;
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
    PawnView view = pawn_view(board.pawn_list[pawn_colour][0], pawn_colour);
    for (int i = 0; i < n; i++) list[i] = seen(view, list[i]);
}

// Whether the defending bishop stands on, or has a line to, a square in
// front of the pawn. Only its own king blocks its lines: the pawn side's
// men can be driven away or captured.
bool bishop_blockade(int pawn, int bishop, int king) {
    int promotion = square_make(file_of(pawn), 7);
    for (int sq = pawn + 16; sq <= promotion; sq += 16) {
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
    int promotion = P + 16;
    bool queen_to_move = !pawn_to_move;
    int dist;
    auto on = [K](int a, int b) { return K == a || K == b; };
    if (P == square_make(0, 6)) {
        if (on(square_make(1, 6), square_make(1, 7))) {
            dist = 4 - m;
        } else if (K == A8 || (on(square_make(2, 6), C8) && q != A8)) {
            if (queen_to_move && file_of(q) != 1) return false;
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
            if (queen_to_move && file_of(q) != 1) return false;
            dist = 3;
        } else if (on(square_make(4, 6), E8) && q != C8) {
            if (queen_to_move && file_of(q) != 3) return false;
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
    int rank_gap = rank_of(K) > rank_of(P) ? rank_of(K) - rank_of(P) : rank_of(P) - rank_of(K);
    if (king_pawn == 2 && rank_gap <= 1) {
        if (!pawn_to_move && file_of(r) != (file_of(K) + file_of(P)) / 2) return false;
    } else if (king_pawn != 1) {
        return false;
    }
    int promotion = square_make(file_of(P), 7);
    int dist = distance(K, promotion) + distance(P, promotion);
    if (K == promotion) dist++;
    if (K == P + 16) {
        if (file_of(P) == 0) return false;
        dist++;
    }
    if (file_of(r) != file_of(P) && rank_of(r) != 8) dist--;
    if (pawn_to_move) dist--;
    return distance(k, promotion) > dist;
}

bool knight_v_pawn_draw(const int* list) {
    int P = list[1], n = list[3];
    int last = square_make(file_of(P), file_of(P) == 0 ? 6 : 7);
    for (int sq = P + 16; sq <= last; sq += 16)
        if (sq == n || knight_jump(n, sq)) return true;
    return false;
}

bool rook_pawn_v_rook_draw(const int* list) {
    int K = list[0], R = list[1], P = list[2], k = list[3], r = list[4];
    int promotion = square_make(file_of(P), 7);
    if (k == promotion && file_of(r) > file_of(P)) return true;
    if (file_of(k) == file_of(P) && rank_of(k) > rank_of(P)) return true;
    if (R == promotion && rank_of(P) == 7 && (k == square_make(6, 6) || k == square_make(7, 6)) &&
        file_of(r) == file_of(P))
        return distance(K, P) > (rank_of(r) <= 3 ? 1 : 2);
    return false;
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
    // Steps on the board as the pawn's side sees it: a rank up, a file right.
    constexpr int Up = forward_step(White);
    constexpr int Right = 1;
    const int rank = rank_of(pawn);
    const bool king_beside = king == pawn - Right || king == pawn + Right;
    // The lone king opposite the own king, two ranks before it.
    const bool lone_opposite = lone_king == king + 2 * Up;
    if (lone_king == pawn + Up) {
        if (rank <= 6) return true;
        bool behind = king == pawn - Up + Right || king == pawn - Up - Right;
        if (rank == 7 && (white_to_move ? behind : !behind)) return true;
    } else if (lone_king == pawn + 2 * Up) {
        if (rank <= 5) return true;
        if (rank == 6 && (!white_to_move || !king_beside)) return true;
    } else if (king_beside) {
        if (lone_opposite && white_to_move) return true;
    } else if (king == pawn + Up - Right || king == pawn + Up || king == pawn + Up + Right) {
        if (rank <= 4 && lone_opposite && white_to_move) return true;
    }
    if (file_of(pawn) == 0) {
        if (distance(lone_king, A8) <= 1) return true;
        int pawn_rank = rank < 3 ? 3 : rank;
        if (file_of(king) == 0 && file_of(lone_king) == 2 && rank_of(lone_king) > pawn_rank)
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
        PawnView view = pawn_view(board.pawn_list[colour][0], colour);
        int pawn = seen(view, board.pawn_list[colour][0]);
        int king = seen(view, board.piece_list[colour][0]);
        int lone = seen(view, board.piece_list[colour ^ 1][0]);
        return kpk_draw_test(pawn, king, lone, board.side == colour);
    }
    case RecKBKB:
        return square_is_dark(board.piece_list[White][1]) ==
               square_is_dark(board.piece_list[Black][1]);
    case RecKBPK:
    case RecKKBP: {
        int colour = info.recogniser == RecKBPK ? White : Black;
        PawnView view = pawn_view(board.pawn_list[colour][0], colour);
        int pawn = seen(view, board.pawn_list[colour][0]);
        int bishop = seen(view, board.piece_list[colour][1]);
        int lone = seen(view, board.piece_list[colour ^ 1][0]);
        return file_of(pawn) == 0 && distance(lone, A8) <= 1 && square_is_dark(bishop);
    }
    default:
        return false;
    }
}

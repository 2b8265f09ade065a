// The per-thread material table: balance with imbalance corrections, game
// phase, draw scales and flags per material signature, and the recogniser
// rules for special endings.
#include "eval/material.h"

#include <cstring>

#include "eval/pst.h"
#include "position/attack.h"
#include "protocol/output.h"
#include "search/thread.h"

namespace {

constexpr int MaterialTableSize = 256;

// One side's men, without its king.
struct SideCount {
    int p, n, b, r, q;
    int pieces() const { return n + b + r + q; }
    int men() const { return pieces() + p; }
    int minors() const { return n + b; }
    int majors() const { return r + 2 * q; }
    int total() const { return minors() + 2 * majors(); }
    int value() const { return 325 * minors() + 500 * r + 975 * q; }
};

SideCount side_count(const Board& board, int colour) {
    const int* c = board.piece12_count;
    return {c[0 + colour], c[2 + colour], c[4 + colour], c[6 + colour], c[8 + colour]};
}

// The side materials that occur in a recogniser: a bare king, one man, or
// a piece with one pawn.
enum SideKind { SideK, SideB, SideN, SideP, SideQ, SideR, SideBP, SideNP, SideRP, SideOther };

SideKind side_kind(const SideCount& s) {
    if (s.men() > 2) return SideOther;
    if (s.men() == 0) return SideK;
    if (s.men() == 1) return s.b ? SideB : s.n ? SideN : s.p ? SideP : s.q ? SideQ : SideR;
    if (s.p != 1) return SideOther;
    return s.b ? SideBP : s.n ? SideNP : s.r ? SideRP : SideOther;
}

uint8_t recogniser_code(const SideCount& w, const SideCount& b) {
    static const uint8_t codes[9][9] = {
        // Black:   K         B         N         P         Q         R        BP       NP       RP
        {RecKK, RecKKB, RecKKN, RecKKP, 0, 0, RecKKBP, RecKKNP, 0}, // White K
        {RecKBK, RecKBKB, 0, RecKBKP, 0, 0, RecKBKBP, 0, 0},        // B
        {RecKNK, 0, RecKNKN, RecKNKP, 0, 0, 0, 0, 0},               // N
        {RecKPK, RecKPKB, RecKPKN, 0, RecKPKQ, RecKPKR, 0, 0, 0},   // P
        {0, 0, 0, RecKQKP, RecKQKQ, 0, 0, 0, 0},                    // Q
        {0, 0, 0, RecKRKP, 0, RecKRKR, 0, 0, RecKRKRP},             // R
        {RecKBPK, RecKBPKB, 0, 0, 0, 0, 0, 0, 0},                   // BP
        {RecKNPK, 0, 0, 0, 0, 0, 0, 0, 0},                          // NP
        {0, 0, 0, 0, 0, RecKRPKR, 0, 0, 0},                         // RP
    };
    SideKind wk = side_kind(w), bk = side_kind(b);
    if (wk == SideOther || bk == SideOther) return RecNone;
    return codes[wk][bk];
}

// The three scale rules shared by the one-pawn cases; 16 when none holds.
int one_pawn_scale(const SideCount& me, int opp_total) {
    if (me.total() == 1) return 4;
    if (me.total() == 2 && me.n == 2) return 4;
    if (me.total() - opp_total <= 1 && me.majors() <= 2) return 8;
    return 16;
}

// How much of me's advantage can be won, in sixteenths.
int side_draw_scale(const SideCount& me, const SideCount& opp) {
    if (me.p == 0) {
        if (me.total() == 1) return 0;
        if (me.total() == 2 && me.n == 2) return opp.pieces() > 0 || opp.p == 0 ? 0 : 1;
        if (me.total() == 2 && me.b == 2 && opp.n == 1 && opp.total() == 1) return 8;
        if (me.total() - opp.total() <= 1 && me.majors() <= 2) return 2;
        return 16;
    }
    if (me.p == 1) {
        if (opp.minors() > 0) return one_pawn_scale(me, opp.total() - 1);
        if (opp.r > 0) return one_pawn_scale(me, opp.total() - 2);
    }
    return 16;
}

int side_flags_of(const SideCount& me, const SideCount& opp) {
    int flags = 0;
    if (me.n == 0 && me.r == 0 && me.q == 0 && me.p >= 1) {
        flags |= RookPawnDrawFlag;
        if (me.b <= 1 && opp.pieces() >= 1) flags |= BishopPawnDrawFlag;
    }
    if (me.men() == 2 && me.n == 1 && me.p == 1 && opp.pieces() >= 1) flags |= KnightPawnDrawFlag;
    if (opp.q >= 1 && opp.pieces() >= 2) flags |= KingSafetyFlag; // me's king can be attacked
    return flags;
}

// Exchange-bonus clauses for the side me that is ahead in piece value.
bool exchange_bonus_due(const SideCount& me, const SideCount& opp) {
    if (me.men() < opp.men() || me.value() <= opp.value()) return false;
    return me.value() > opp.value() + 165 || me.p > opp.p || me.pieces() > opp.pieces() + 1 ||
           (me.pieces() > 2 && me.pieces() > opp.pieces() && me.pieces() - me.n > 3 - opp.n) ||
           (me.q == opp.q && me.b - opp.b == 1 && me.n - opp.n == 1 && opp.r - me.r == 1);
}

// Endgame-only corrections: RRBN v QNN and QBN v RRNN favour the first side.
bool rooks_v_queen_due(const SideCount& me, const SideCount& opp) {
    return me.r == 2 && me.b == 1 && me.n == 1 && me.q == 0 && opp.q == 1 && opp.n == 2 &&
           opp.r == 0 && opp.b == 0;
}

bool queen_v_rooks_due(const SideCount& me, const SideCount& opp) {
    return me.q == 1 && me.b == 1 && me.n == 1 && me.r == 0 && opp.r == 2 && opp.n == 2 &&
           opp.q == 0 && opp.b == 0;
}

void material_compute(const Board& board, MaterialInfo& info) {
    SideCount w = side_count(board, White), b = side_count(board, Black);
    info.recogniser = recogniser_code(w, b);

    // Flags.
    info.flags = 0;
    int code = info.recogniser;
    if (w.p + w.r + w.q + b.p + b.r + b.q == 0) {
        if (w.minors() + b.minors() <= 1 || code == RecKBKB) info.flags |= DrawNodeFlag;
    } else if (code == RecKPK || code == RecKKP || code == RecKBPK || code == RecKKBP) {
        info.flags |= DrawNodeFlag;
    }
    int pawn_gap = w.p > b.p ? w.p - b.p : b.p - w.p;
    if (w.n + w.r + w.q + b.n + b.r + b.q == 0 && w.b == 1 && b.b == 1 && pawn_gap <= 2)
        info.flags |= DrawishBishopsFlag;

    // Draw scales and side flags.
    info.draw_scale[White] = uint8_t(side_draw_scale(w, b));
    info.draw_scale[Black] = uint8_t(side_draw_scale(b, w));
    info.side_flags[White] = uint8_t(side_flags_of(w, b));
    info.side_flags[Black] = uint8_t(side_flags_of(b, w));
    if (code == RecKQKQ || code == RecKRKR) info.draw_scale[White] = info.draw_scale[Black] = 0;

    // Phase: 0 with all pieces on the board, 256 with none.
    int left = 24 - w.minors() - b.minors() - 2 * (w.r + b.r) - 4 * (w.q + b.q);
    info.phase = int16_t(((left > 0 ? left : 0) * 256 + 12) / 24);

    // Balance with its corrections.
    int wm = w.value(), bm = b.value();
    int opening = wm - bm + 80 * (w.p - b.p);
    int endgame = wm - bm + 90 * (w.p - b.p);
    if (exchange_bonus_due(w, b)) opening += exchange_bonus, endgame += exchange_bonus;
    if (exchange_bonus_due(b, w)) opening -= exchange_bonus, endgame -= exchange_bonus;
    if (wm > bm + 150 && w.p < b.p) opening += 10 * (b.p - w.p);
    if (bm > wm + 150 && b.p < w.p) opening -= 10 * (w.p - b.p);
    if (w.r == b.r && w.q == b.q) {
        if (w.r + w.q > 0 && w.n == 1 && w.b == 1 && b.n == 2 && b.b == 0)
            opening += 30, endgame += 30;
        if (b.r + b.q > 0 && b.n == 1 && b.b == 1 && w.n == 2 && w.b == 0)
            opening -= 30, endgame -= 30;
    }
    if (rooks_v_queen_due(w, b)) endgame += 30;
    if (queen_v_rooks_due(w, b)) endgame += 30;
    if (rooks_v_queen_due(b, w)) endgame -= 30;
    if (queen_v_rooks_due(b, w)) endgame -= 30;
    if (w.b >= 2) opening += 50, endgame += 50;
    if (b.b >= 2) opening -= 50, endgame -= 50;
    info.opening = int16_t(opening * weight_material / 256);
    info.endgame = int16_t(endgame * weight_material / 256);
}

// A square mirrored across the board: files a..h reversed, or ranks 1..8.
constexpr int flip_files(int sq) {
    return sq ^ 0x0F;
}
constexpr int flip_ranks(int sq) {
    return sq ^ 0xF0;
}
// Rank 1..8 and file 0..7 (a..h) of a board square.
constexpr int rank_of(int sq) {
    return square_row(sq) - 3;
}
constexpr int file_of(int sq) {
    return square_column(sq) - 4;
}
constexpr bool same_colour(int a, int b) {
    return ((a + (a >> 4) + b + (b >> 4)) & 1) == 0;
}
constexpr bool dark_square(int sq) {
    return ((square_row(sq) + square_column(sq)) & 1) == 0;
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
    return {square_column(pawn) >= 8, pawn_colour == Black};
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

void material_table_clear(MaterialTable& table) {
    if (table.table != nullptr) std::memset(table.table, 0, table.size * sizeof(MaterialInfo));
}

void material_table_alloc() {
    for (int t = 0; t < ThreadCount; t++) {
        MaterialTable& table = thread_context[t].material_table;
        table.table =
            static_cast<MaterialInfo*>(my_malloc(MaterialTableSize * sizeof(MaterialInfo)));
        table.size = table.table != nullptr ? MaterialTableSize : 0;
        table.mask = table.table != nullptr ? MaterialTableSize - 1 : 0;
        material_table_clear(table);
    }
}

// Without a table (its allocation failed) the entry is computed each time.
void material_probe(const Board& board, int thread, MaterialInfo& info) {
    MaterialTable& table = thread_context[thread].material_table;
    uint32_t check = uint32_t(board.material_key >> 32);
    if (table.table == nullptr) {
        material_compute(board, info);
        info.check_key = check;
        return;
    }
    MaterialInfo& slot = table.table[uint32_t(board.material_key) & table.mask];
    if (slot.check_key != check) {
        material_compute(board, slot);
        slot.check_key = check;
    }
    info = slot;
}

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
        return !same_colour(list[1], list[4]) && bishop_blockade(list[2], list[4], list[3]);
    default:
        return false;
    }
}

bool kpk_draw_test(int pawn, int king, int lone_king, bool white_to_move) {
    int rank = rank_of(pawn);
    if (lone_king == pawn + 16) {
        if (rank <= 6) return true;
        bool behind = king == pawn - 15 || king == pawn - 17;
        if (rank == 7 && (white_to_move ? behind : !behind)) return true;
    } else if (lone_king == pawn + 32) {
        if (rank <= 5) return true;
        bool beside = king == pawn - 1 || king == pawn + 1;
        if (rank == 6 && (!white_to_move || !beside)) return true;
    } else if (king == pawn - 1 || king == pawn + 1) {
        if (lone_king == king + 32 && white_to_move) return true;
    } else if (king == pawn + 15 || king == pawn + 16 || king == pawn + 17) {
        if (rank <= 4 && lone_king == king + 32 && white_to_move) return true;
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
bool draw_recognised(const Board& board, int thread) {
    if (board.total_count > 4) return false;
    MaterialInfo info;
    material_probe(board, thread, info);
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
        return same_colour(board.piece_list[White][1], board.piece_list[Black][1]);
    case RecKBPK:
    case RecKKBP: {
        int colour = info.recogniser == RecKBPK ? White : Black;
        PawnView view = pawn_view(board.pawn_list[colour][0], colour);
        int pawn = seen(view, board.pawn_list[colour][0]);
        int bishop = seen(view, board.piece_list[colour][1]);
        int lone = seen(view, board.piece_list[colour ^ 1][0]);
        return file_of(pawn) == 0 && distance(lone, A8) <= 1 && dark_square(bishop);
    }
    default:
        return false;
    }
}

// The per-thread material table: balance with imbalance corrections, game
// phase, draw scales, flags and the recogniser code per material signature.
#include "eval/material.h"

#include "core/memory.h"
#include "eval/eval_caches.h"
#include "eval/weights.h"

namespace {

constexpr int MaterialTableSize = 256;

// The balance's values. The queen counts 975 here against the 1000 of
// piece_value: the balance weighs it a little below two rooks, while the
// exchange evaluation and the move ordering only need the round order of
// the men. A pawn counts more in the endgame, where it may yet promote.
constexpr int MinorValue = 325;
constexpr int RookValue = 500;
constexpr int QueenValue = 975;
constexpr int PawnOpening = 80;
constexpr int PawnEndgame = 90;

// One side's men, without its king.
struct SideCount {
    int p, n, b, r, q;
    int pieces() const { return n + b + r + q; }
    int men() const { return pieces() + p; }
    int minors() const { return n + b; }
    int majors() const { return r + 2 * q; }
    int total() const { return minors() + 2 * majors(); }
    int value() const { return MinorValue * minors() + RookValue * r + QueenValue * q; }
};

SideCount side_count(const Board& board, int colour) {
    const int* c = board.piece12_count;
    return {c[WhitePawn12 + colour], c[WhiteKnight12 + colour], c[WhiteBishop12 + colour],
            c[WhiteRook12 + colour], c[WhiteQueen12 + colour]};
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

// The three scale rules shared by the one-pawn cases; full when none holds.
int one_pawn_scale(const SideCount& me, int opp_total) {
    if (me.total() == 1) return 4;
    if (me.total() == 2 && me.n == 2) return 4;
    if (me.total() - opp_total <= 1 && me.majors() <= 2) return 8;
    return DrawScaleFull;
}

// How much of me's advantage can be won, in sixteenths.
int side_draw_scale(const SideCount& me, const SideCount& opp) {
    if (me.p == 0) {
        if (me.total() == 1) return 0;
        if (me.total() == 2 && me.n == 2) return opp.pieces() > 0 || opp.p == 0 ? 0 : 1;
        if (me.total() == 2 && me.b == 2 && opp.n == 1 && opp.total() == 1) return 8;
        if (me.total() - opp.total() <= 1 && me.majors() <= 2) return 2;
        return DrawScaleFull;
    }
    if (me.p == 1) {
        if (opp.minors() > 0) return one_pawn_scale(me, opp.total() - 1);
        if (opp.r > 0) return one_pawn_scale(me, opp.total() - 2);
    }
    return DrawScaleFull;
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
    int opening = wm - bm + PawnOpening * (w.p - b.p);
    int endgame = wm - bm + PawnEndgame * (w.p - b.p);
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

} // namespace

void material_table_clear(MaterialTable& table) {
    cache_clear(table);
}

void material_table_alloc(MaterialTable& table) {
    cache_attach(table, my_malloc(MaterialTableSize * sizeof(MaterialInfo)), MaterialTableSize);
}

void material_probe(EvalCaches& caches, const Board& board, MaterialInfo& info) {
    cache_probe(caches.material, board.material_key, board, info, material_compute);
}

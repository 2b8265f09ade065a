// Static exchange evaluation: the material a move wins or loses on its
// destination square when both sides recapture with their least valuable men
// and either may stop when going on would lose. No move is made: the board is
// read as it stands and attackers hidden behind a capturing slider are
// discovered as the exchange goes on.
#include "position/see.h"

#include "position/attack.h"
#include "position/make.h"
#include "position/piece_values.h"
#include "position/rays.h"

namespace {

// A pawn that takes on the last rank promotes to a queen as it takes, and
// gains the difference on top of the man it takes.
constexpr int PromotionGain = QueenValue - PawnValue;

// A man leaves square from toward target: the first man behind it on the
// same line joins the exchange when it slides along that line (either colour).
inline void see_xray(SeeLists& lists, const Board& board, int from, int target) {
    int step = line_step[target - from];
    if (step == 0) return;
    int sq = ray_end(board, from, -step);
    if (board.squares[sq] & slider_kinds[step]) see_add(lists, board, sq);
}

} // namespace

// Each colour's stack stays ordered by piece code, smallest on top; men of
// one kind leave in the reverse order of entry.
void see_add(SeeLists& lists, const Board& board, int square) {
    int code = board.squares[square];
    int colour = piece_colour(code);
    int* stack = lists.square[colour];
    int i = lists.count[colour];
    if (i >= SeeStackSize) return; // more men than one colour can have
    while (i > 0 && board.squares[stack[i - 1]] < code) {
        stack[i] = stack[i - 1];
        i--;
    }
    stack[i] = square;
    lists.count[colour]++;
}

// Pieces are tested in piece-list order (king first), then the two pawns that
// could take on the target.
void see_attackers(SeeLists& lists, const Board& board, int target, int colour) {
    for (const int* p = board.piece_list[colour]; *p != SquareNone; p++) {
        int sq = *p;
        if (piece_attacks_square(board, board.squares[sq], sq, target)) see_add(lists, board, sq);
    }
    int behind = target - forward_step(colour);
    int pawn = pawn_of_colour[colour];
    if (board.squares[behind + 1] == pawn) see_add(lists, board, behind + 1);
    if (board.squares[behind - 1] == pawn) see_add(lists, board, behind - 1);
}

// The best colour can gain by starting to capture on target, where value is
// the worth of the man standing there; never below 0 since it may decline.
int see_exchange(SeeLists& lists, const Board& board, int colour, int target, int value) {
    if (lists.count[colour] == 0) return 0;
    int from = lists.square[colour][--lists.count[colour]];
    see_xray(lists, board, from, target);
    if (value == KingValue) return KingValue; // the previous capture left its king en prise
    int attacker = piece_value[board.squares[from]];
    if (attacker == PawnValue && back_rank[target]) {
        attacker = QueenValue;
        value += PromotionGain;
    }
    int gain = value - see_exchange(lists, board, colour ^ 1, target, attacker);
    return gain > 0 ? gain : 0;
}

// Material outcome of m for the side making it; the first capture is forced.
int see_move(Move m, const Board& board) {
    int from = move_from(m), to = move_to(m);
    int piece = board.squares[from];
    int me = piece_colour(piece), opp = me ^ 1;
    int on = move_promotes(m) ? piece_value[move_promotion_code(m)] : piece_value[piece];

    SeeLists lists;
    lists.count[White] = lists.count[Black] = 0;
    // The attack tests below see the mover still on from, blocking what stands behind it.
    see_xray(lists, board, from, to);

    int gain = piece_value[board.squares[to]];
    if (move_promotes(m)) gain += on - PawnValue;
    if (move_takes_en_passant(m)) {
        gain += PawnValue;
        see_xray(lists, board, to ^ 16, to);
    }

    see_attackers(lists, board, to, opp);
    if (lists.count[opp] == 0) return gain;

    see_attackers(lists, board, to, me);
    int* stack = lists.square[me];
    int n = lists.count[me];
    for (int i = 0; i < n; i++) {
        if (stack[i] != from) continue;
        for (int j = i + 1; j < n; j++) stack[j - 1] = stack[j];
        lists.count[me]--;
        break;
    }
    return gain - see_exchange(lists, board, opp, to, on);
}

// Off the last ranks, where no promotion adds to a capture, the exchange lies
// between bounds known from the first capture alone: the opponent's reply
// costs the mover at most its own worth, and when a pawn makes that reply
// the mover's side gains back at most the pawn.
bool see_at_least(Move m, const Board& board, int threshold) {
    const int from = move_from(m), to = move_to(m);
    if (!back_rank[to]) {
        const int piece = board.squares[from];
        const int opp = piece_colour(piece) ^ 1;
        int gain = piece_value[board.squares[to]];
        if (move_takes_en_passant(m)) gain += PawnValue;
        const int lost = gain - piece_value[piece]; // the mover taken for nothing back
        if (lost >= threshold) return true;
        const int behind = to - forward_step(opp);
        const int pawn = pawn_of_colour[opp];
        if ((board.squares[behind + 1] == pawn || board.squares[behind - 1] == pawn) &&
            lost + PawnValue < threshold)
            return false;
    }
    return see_move(m, board) >= threshold;
}

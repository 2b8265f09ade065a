// Piece activity: mobility and placement of knights, bishops, rooks and
// queens, per colour, from that colour's point of view.
#include "eval/pst.h"
#include "eval/terms.h"
#include "position/rays.h"

namespace {

// [colour][square64]: knight outposts, strongest in the centre of the
// fourth and fifth ranks; Black's half is White's turned top to bottom.
constexpr int outpost_white[64] = {
    0, 0, 0, 0,  0,  0, 0, 0, //
    0, 0, 0, 0,  0,  0, 0, 0, //
    0, 0, 0, 0,  0,  0, 0, 0, //
    0, 2, 5, 10, 10, 5, 2, 0, //
    0, 2, 5, 10, 10, 5, 2, 0, //
    0, 0, 4, 5,  5,  4, 0, 0, //
    0, 0, 0, 0,  0,  0, 0, 0, //
    0, 0, 0, 0,  0,  0, 0, 0, //
};

struct OutpostTable {
    int value[2][64];
    constexpr OutpostTable() : value() {
        for (int i = 0; i < 64; i++) {
            value[White][i] = outpost_white[i];
            value[Black][i] = outpost_white[i ^ 56];
        }
    }
};
constexpr OutpostTable knight_outpost;

int abs_int(int x) {
    return x < 0 ? -x : x;
}

// A slider's reachable squares: the empty ones along its rays and the first
// man met on each when it is an enemy (mobility_square_value's ones, counted
// as bits).
template <int Me, class Steps> inline int slider_mobility(Steps steps, const Board& board, int sq) {
    return bit_count(slider_attacks(steps, board, sq) & ~board.men_of[Me]);
}

// A knight's target counts unless an enemy pawn guards it.
template <int Me, int Jump> inline int knight_target(const int* squares, int sq, const int* value) {
    constexpr int forward = forward_step(Me);
    constexpr int opp_pawn = Me == White ? BlackPawn : WhitePawn;
    const int to = sq + Jump;
    if (squares[to + forward - 1] == opp_pawn || squares[to + forward + 1] == opp_pawn) return 0;
    return value[squares[to]];
}

template <int Me, int... Steps>
inline int knight_mobility(StepPack<Steps...>, const int* squares, int sq, const int* value) {
    return (... + knight_target<Me, Steps>(squares, sq, value));
}

// Knight: mobility onto squares no enemy pawn guards, outpost with pawn
// cover, and the penalties for pawns that hit it now or after one step.
template <int Me>
void knight_eval(const int* squares, int sq, const int* value, int& opening, int& endgame,
                 int wing) {
    constexpr int forward = forward_step(Me);
    constexpr int own_pawn = Me == White ? WhitePawn : BlackPawn;
    constexpr int opp_pawn = Me == White ? BlackPawn : WhitePawn;

    const int mob = -4 + knight_mobility<Me>(unrolled<KnightSteps>, squares, sq, value);

    const int defenders =
        (squares[sq - forward - 1] == own_pawn) + (squares[sq - forward + 1] == own_pawn);
    int outpost = 0;
    int penalty = 0;
    if (defenders != 0) {
        const int attackers =
            (squares[sq + forward - 1] == opp_pawn) + (squares[sq + forward + 1] == opp_pawn);
        const int threats =
            (squares[sq + 2 * forward + 1] == opp_pawn && squares[sq + forward + 1] != own_pawn) +
            (squares[sq + 2 * forward - 1] == opp_pawn && squares[sq + forward - 1] != own_pawn);
        const int factor = defenders == 1 ? 8 : 15;
        outpost = factor * knight_outpost.value[Me][mailbox_to64[sq]] / 8;
        if (attackers != 0)
            penalty = attackers == 1 ? -6 : -8;
        else if (threats != 0)
            penalty = threats == 1 ? -3 : -4;
    }

    opening += 4 * mob + outpost + penalty;
    endgame += 4 * mob + wing;
}

// Rook: mobility, own and enemy pawns on its file, the enemy king's file,
// and the seventh rank.
template <int Me>
void rook_eval(const Board& board, const MaterialInfo& mat, int sq, bool seventh, int& opening,
               int& endgame) {
    constexpr int opp = Me ^ 1;
    const int mob = -7 + slider_mobility<Me>(unrolled<RookSteps>, board, sq);
    opening += 2 * mob - 10;
    endgame += 4 * mob - 10;

    const int file = square_column(sq);
    if (board.pawn_file_bits[Me][file] == 0) {
        opening += 10;
        endgame += 10;
        if (board.pawn_file_bits[opp][file] == 0) {
            opening += 10;
            endgame += 10;
        }
        if (mat.side_flags[opp] & KingSafetyFlag) {
            const int d = abs_int(file - square_column(board.piece_list[opp][0]));
            if (d == 0)
                opening += 20;
            else if (d == 1)
                opening += 10;
        }
    }
    if (seventh) {
        opening += 20;
        endgame += 40;
    }
}

// The opening and endgame sums of one colour's pieces.
template <int Me>
void side_activity(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn, int& opening,
                   int& endgame) {
    constexpr int opp = Me ^ 1;
    const int opp_king = board.piece_list[opp][0];
    const int* squares = board.squares;
    const int* value = mobility_square_value[Me];
    int op = 0, eg = 0;

    // A knight is slow to cover pawns (or passed pawns) on both wings.
    const int* opp_files = board.pawn_file_bits[opp];
    const bool both_wings = (opp_files[FileA] | opp_files[FileB] | opp_files[FileC]) != 0 &&
                            (opp_files[FileF] | opp_files[FileG] | opp_files[FileH]) != 0;
    constexpr int QueensideFiles =
        passed_file_bit(FileA) | passed_file_bit(FileB) | passed_file_bit(FileC);
    constexpr int KingsideFiles =
        passed_file_bit(FileF) | passed_file_bit(FileG) | passed_file_bit(FileH);
    const bool passers_both = (pawn.passed_files[opp] & KingsideFiles) != 0 &&
                              (pawn.passed_files[opp] & QueensideFiles) != 0;
    int wing = both_wings ? -8 : 0;
    if (passers_both) wing = both_wings ? -16 : -8;

    // Seventh rank: enemy pawns still at home or the enemy king cut off.
    const bool seventh_target =
        (pawn.side_flags[opp] & SecondRankPawnFlag) != 0 || relative_row(opp_king, Me) == Row8;

    // A loop for each kind over the piece list, past its king, in place of
    // a choice for each piece.
    const int* p = board.piece_list[Me] + 1;
    for (; piece_list_kind(board, p) == KindQueen; p++) {
        const int sq = *p;
        const int t = 10 - abs_int(square_column(sq) - square_column(opp_king)) -
                      abs_int(square_row(sq) - square_row(opp_king));
        op += t;
        eg += t;
        if (seventh_target && relative_row(sq, Me) == Row7) {
            op += 10;
            eg += 20;
        }
    }
    for (; piece_list_kind(board, p) == KindRook; p++)
        rook_eval<Me>(board, mat, *p, seventh_target && relative_row(*p, Me) == Row7, op, eg);
    for (; piece_list_kind(board, p) == KindBishop; p++) {
        const int mob = -6 + slider_mobility<Me>(unrolled<BishopSteps>, board, *p);
        op += 5 * mob;
        eg += 5 * mob;
    }
    for (; piece_list_kind(board, p) == KindKnight; p++)
        knight_eval<Me>(squares, *p, value, op, eg, wing);
    opening = op;
    endgame = eg;
}

} // namespace

void activity_eval(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn,
                   int opening[2], int endgame[2]) {
    side_activity<White>(board, mat, pawn, opening[White], endgame[White]);
    side_activity<Black>(board, mat, pawn, opening[Black], endgame[Black]);
}

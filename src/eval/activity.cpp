// Piece activity: mobility and placement of knights, bishops, rooks and
// queens, per colour, from that colour's point of view.
#include "eval/pst.h"
#include "eval/terms.h"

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

constexpr int knight_jumps[8] = {-33, -31, -18, -14, 14, 18, 31, 33};
constexpr int bishop_steps[4] = {-17, -15, 15, 17};
constexpr int rook_steps[4] = {-16, -1, 1, 16};

int abs_int(int x) {
    return x < 0 ? -x : x;
}

// Reachable squares along the given steps: the empty ones and the first man
// met when it is an enemy.
int slider_mobility(const Board& board, int sq, const int* steps, const int* value) {
    int mob = 0;
    for (int i = 0; i < 4; i++) {
        int to = sq + steps[i];
        for (; board.squares[to] == Empty; to += steps[i]) mob++;
        mob += value[board.squares[to]];
    }
    return mob;
}

// Knight: mobility onto squares no enemy pawn guards, outpost with pawn
// cover, and the penalties for pawns that hit it now or after one step.
void knight_eval(const Board& board, int me, int sq, int& opening, int& endgame, int wing) {
    const int forward = forward_step(me);
    const int own_pawn = pawn_of_colour[me];
    const int opp_pawn = pawn_of_colour[me ^ 1];
    const int* squares = board.squares;

    int mob = -4;
    for (int jump : knight_jumps) {
        const int to = sq + jump;
        if (squares[to + forward - 1] == opp_pawn || squares[to + forward + 1] == opp_pawn)
            continue;
        mob += mobility_square_value[me][squares[to]];
    }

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
        outpost = factor * knight_outpost.value[me][mailbox_to64[sq]] / 8;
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
void rook_eval(const Board& board, const MaterialInfo& mat, int me, int sq, bool seventh,
               int& opening, int& endgame) {
    const int opp = me ^ 1;
    const int mob = -7 + slider_mobility(board, sq, rook_steps, mobility_square_value[me]);
    opening += 2 * mob - 10;
    endgame += 4 * mob - 10;

    const int file = square_column(sq);
    if (board.pawn_file_bits[me][file] == 0) {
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

} // namespace

void activity_eval(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn,
                   int opening[2], int endgame[2]) {
    for (int me = White; me <= Black; me++) {
        const int opp = me ^ 1;
        const int opp_king = board.piece_list[opp][0];
        const int flip = rank_flip[me];
        int op = 0, eg = 0;

        // A knight is slow to cover pawns (or passed pawns) on both wings.
        const int* opp_files = board.pawn_file_bits[opp];
        const bool both_wings = (opp_files[4] | opp_files[5] | opp_files[6]) != 0 &&
                                (opp_files[9] | opp_files[10] | opp_files[11]) != 0;
        const bool passers_both =
            (pawn.passed_files[opp] & 0xE0) != 0 && (pawn.passed_files[opp] & 0x07) != 0;
        int wing = both_wings ? -8 : 0;
        if (passers_both) wing = both_wings ? -16 : -8;

        // Seventh rank: enemy pawns still at home or the enemy king cut off.
        const bool seventh_target =
            (pawn.side_flags[opp] & SecondRankPawnFlag) != 0 || (square_row(opp_king) ^ flip) == 11;

        for (const int* p = board.piece_list[me] + 1; *p != SquareNone; p++) {
            const int sq = *p;
            const bool seventh = seventh_target && (square_row(sq) ^ flip) == 10;
            switch (piece_kind[board.squares[sq]]) {
            case KindKnight:
                knight_eval(board, me, sq, op, eg, wing);
                break;
            case KindBishop: {
                const int mob =
                    -6 + slider_mobility(board, sq, bishop_steps, mobility_square_value[me]);
                op += 5 * mob;
                eg += 5 * mob;
                break;
            }
            case KindRook:
                rook_eval(board, mat, me, sq, seventh, op, eg);
                break;
            case KindQueen: {
                const int t = 10 - abs_int(square_column(sq) - square_column(opp_king)) -
                              abs_int(square_row(sq) - square_row(opp_king));
                op += t;
                eg += t;
                if (seventh) {
                    op += 10;
                    eg += 20;
                }
                break;
            }
            default:
                break;
            }
        }
        opening[me] = op;
        endgame[me] = eg;
    }
}

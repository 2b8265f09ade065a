// The pawn-structure cache: one table per search thread, keyed by the pawn
// key, holding the weighted structure score and what the per-call terms
// need to know about passed and lonely pawns.
#include "eval/pawn.h"

#include <cstring>

#include "core/memory.h"
#include "eval/eval_caches.h"
#include "eval/pst.h"
#include "position/attack.h"

namespace {

constexpr uint32_t PawnTableSize = 16384;

// Rows below are relative rows (Row1 = own first rank .. Row8 = own eighth
// rank), as pawn_file_bits holds them.

// Pawns on the two files beside the file on the given relative rows, of the
// counting side, and of the enemy (whose bits are turned to the counting
// side's rows first).
int own_pawns_beside(const int* bits, int file, int rows) {
    return ranks_count[bits[file - 1] & rows] + ranks_count[bits[file + 1] & rows];
}
int enemy_pawns_beside(const int* bits, int file, int rows) {
    return ranks_count[ranks_reversed[bits[file - 1]] & rows] +
           ranks_count[ranks_reversed[bits[file + 1]] & rows];
}

// One colour's structure sums; fills its flags, passed files and lone file.
void pawn_side_eval(const Board& board, int me, PawnInfo& info, int& opening, int& endgame) {
    const int opp = me ^ 1;
    const int* own_bits = board.pawn_file_bits[me];
    const int* opp_bits = board.pawn_file_bits[opp];
    opening = endgame = 0;

    for (const int* p = board.pawn_list[me]; *p != SquareNone; p++) {
        const int sq = *p;
        const int file = square_column(sq);
        const int row = relative_row(sq, me);

        const int mine = own_bits[file];
        const int neighbours = own_bits[file - 1] | own_bits[file + 1];
        const int enemy_file = ranks_reversed[opp_bits[file]];
        const int enemy_sides =
            ranks_reversed[opp_bits[file - 1]] | ranks_reversed[opp_bits[file + 1]];

        if (row == Row2) info.side_flags[me] |= SecondRankPawnFlag;

        if ((mine & ranks_below[row]) != 0) {
            opening -= 10;
            endgame -= 20;
        }

        bool isolated = false;
        bool backward = false;
        if (neighbours == 0) {
            isolated = true;
        } else if ((neighbours & ranks_up_to[row]) == 0) {
            // Its neighbours have all gone past it: can it still catch up?
            const int file_pawns = mine | enemy_file;
            if ((neighbours & ranks_next1[row]) != 0) {
                backward =
                    (enemy_sides & ranks_next2[row]) != 0 || (file_pawns & ranks_next1[row]) != 0;
            } else if (row == Row2 && (neighbours & rank_bit[Row4]) != 0) {
                // The double step reaches a neighbour on the fourth rank.
                backward =
                    (enemy_sides & ranks_next3[Row2]) != 0 || (file_pawns & ranks_next2[Row2]) != 0;
            } else {
                backward = true;
            }
        }

        const bool open = ((mine | enemy_file) & ranks_above[row]) == 0;
        bool candidate = false;
        if (open) {
            if ((enemy_sides & ranks_above[row]) == 0) {
                info.passed_files[me] |= passed_file_bit(file);
            } else {
                // Pawns are counted file by file: two on one rank of the two
                // adjacent files are two pawns.
                const int helpers = own_pawns_beside(own_bits, file, ranks_up_to[row]);
                const int sentries = enemy_pawns_beside(opp_bits, file, ranks_above[row]);
                const int supporters = own_pawns_beside(own_bits, file, rank_bit[row - 1]);
                const int blockers = enemy_pawns_beside(opp_bits, file, rank_bit[row + 1]);
                candidate = helpers >= sentries && supporters >= blockers;
            }
        }

        if (isolated) {
            opening -= open ? 20 : 10;
            endgame -= 20;
        } else if (backward) {
            opening -= open ? 16 : 8;
            endgame -= 10;
        }
        if (candidate) {
            opening += rank_interpolate(5, 55, row);
            endgame += rank_interpolate(10, 110, row);
        }
    }

    // All pawns on one file, and no enemy pawn beside them ahead of the last.
    info.single_file_pawn[me] = 0;
    if (board.pawn_count[me] == 0) return;
    const int file = square_column(board.pawn_list[me][0]);
    for (const int* p = board.pawn_list[me] + 1; *p != SquareNone; p++)
        if (square_column(*p) != file) return;
    const int rearmost = ranks_lowest[own_bits[file]];
    const int enemy_sides = ranks_reversed[opp_bits[file - 1]] | ranks_reversed[opp_bits[file + 1]];
    if ((enemy_sides & ranks_above[rearmost]) != 0) return;
    info.single_file_pawn[me] =
        static_cast<uint8_t>(relative_square(ranks_highest[own_bits[file]], file, me));
}

// Fills every field but check_key.
void pawn_compute(const Board& board, PawnInfo& info) {
    info.side_flags[White] = info.side_flags[Black] = 0;
    info.passed_files[White] = info.passed_files[Black] = 0;
    int opening[2], endgame[2];
    pawn_side_eval(board, White, info, opening[White], endgame[White]);
    pawn_side_eval(board, Black, info, opening[Black], endgame[Black]);
    info.opening =
        static_cast<int16_t>((opening[White] - opening[Black]) * weight_pawn_structure / 256);
    info.endgame =
        static_cast<int16_t>((endgame[White] - endgame[Black]) * weight_pawn_structure / 256);
}

} // namespace

void pawn_table_alloc(PawnTable& table) {
    cache_attach(table, my_malloc(PawnTableSize * sizeof(PawnInfo)), PawnTableSize);
}

void pawn_table_clear(PawnTable& table) {
    cache_clear(table);
}

void pawn_probe(EvalCaches& caches, const Board& board, PawnInfo& info) {
    cache_probe(caches.pawn, board.pawn_key, board, info, pawn_compute);
}

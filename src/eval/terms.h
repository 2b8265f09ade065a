// The evaluation's per-call term groups. Each fills per-colour sums from
// that colour's point of view; evaluate weighs White's minus Black's.
#pragma once

#include "eval/eval_caches.h"
#include "eval/material.h"
#include "eval/pawn.h"

// Piece activity: mobility, outposts, rook files, seventh rank, queen.
void activity_eval(const Board& board, const MaterialInfo& mat, const PawnInfo& pawn,
                   int opening[2], int endgame[2]);

// King shelter and storm penalty of a colour (0 without KingSafetyFlag).
int king_shelter_penalty(const Board& board, int square, int colour);
// The same without the cache (tests only; evaluate reads shelter_penalties).
int shelter_penalty(const Board& board, const MaterialInfo& mat, int colour);
// Fills a shelter cache entry for the board: its key and both raw penalties.
void shelter_fill(ShelterInfo& slot, const Board& board);

// Both colours' shelter penalties (0 for a colour whose king safety does
// not count). Kings move and pawns change far less often than evaluate
// runs, so both raw penalties come from the thread's small cache. Inline:
// every evaluation that gets this far asks it.
inline void shelter_penalties(EvalCaches& caches, const Board& board, const MaterialInfo& mat,
                              int penalty[2]) {
    const int flags = mat.side_flags[White] | mat.side_flags[Black];
    if ((flags & KingSafetyFlag) == 0) {
        penalty[White] = penalty[Black] = 0;
        return;
    }
    const int white_king = board.piece_list[White][0], black_king = board.piece_list[Black][0];
    const uint64_t mix =
        uint64_t(white_king | black_king << 8 | board.castle_flags << 16) * 0x9E3779B97F4A7C15ull;
    ShelterInfo& slot = caches.shelter[(board.pawn_key ^ mix) >> 54];
    static_assert(ShelterCacheSize == 1 << 10);
    if (slot.pawn_key != board.pawn_key || slot.king[White] != white_king ||
        slot.king[Black] != black_king || slot.castle_flags != board.castle_flags)
        shelter_fill(slot, board);
    penalty[White] = mat.side_flags[White] & KingSafetyFlag ? slot.penalty[White] : 0;
    penalty[Black] = mat.side_flags[Black] & KingSafetyFlag ? slot.penalty[Black] : 0;
}

// Attack sum of colour me against the opponent's king.
int king_attack_sum(const Board& board, const MaterialInfo& mat, int me);

// Passed pawns: opening and endgame sums per colour.
void passed_eval(const Board& board, const PawnInfo& pawn, int opening[2], int endgame[2]);

// The endgame recognisers.
#pragma once

#include "position/board.h"

struct EvalCaches;

// Dead draws by material alone, for the search: at most four men and a
// material entry with DrawNodeFlag.
bool draw_recognised(EvalCaches& caches, const Board& board);

// The evaluation's recogniser rules: true when the special ending with this
// code is a draw for this position and side to move.
bool material_recogniser_draw(const Board& board, int code);

// King and pawn against king, the pawn side as White on files a..d.
bool kpk_draw_test(int pawn, int king, int lone_king, bool white_to_move);

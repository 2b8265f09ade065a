// The piece-square table.
#pragma once

#include <cstdint>

#include "eval/weights.h" // the weights the table is built with
#include "position/board.h"
#include "position/piece_values.h" // the table's storage

// The corner override of king, bishop and knight against king: none, or
// the lone king driven toward the corners of the bishop's colour.
enum class KbnkCorners { None, Dark, Light };

// Builds the table from the weights, with the corner override for the
// attacker (White or Black) unless corners is None.
void pst_build(KbnkCorners corners, int attacker = White);

// At "go": in king, bishop and knight against king the table is rebuilt
// with the corner override and the board's piece-square sums recomputed.
void pst_kbnk_setup(Board& board);

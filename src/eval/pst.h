// The piece-square table.
#pragma once

#include <cstdint>

#include "eval/weights.h" // the weights the table is built with
#include "position/board.h"
#include "position/piece_values.h" // the table's storage

// Builds the table from the weights, with the corner override of
// king, bishop and knight against king when kbnk is set.
void pst_build(bool kbnk, bool bishop_on_dark, bool attacker_is_white);

// At "go": in king, bishop and knight against king the table is rebuilt
// with the corner override and the board's piece-square sums recomputed.
void pst_kbnk_setup(Board& board);

// Score constants shared by the search and the transposition table.
#pragma once

constexpr int ValueMate = 30000;
constexpr int ValueMateBound = 29744; // beyond: mate scores
constexpr int ValueWinBound = 3000;   // beyond: large advantages, shifted per ply in the table
constexpr int ValueNone = -32767;

constexpr int BoundUpper = 1;
constexpr int BoundLower = 2;
constexpr int BoundExact = 3;
constexpr int BoundMask = BoundUpper | BoundLower; // the bound bits of a flags field

constexpr int MaxHeight = 256;             // killer and variation arrays
constexpr int HeightLimit = MaxHeight - 1; // a node this high returns its evaluation
constexpr int PvMoveMax = MaxHeight - 1;   // moves a variation holds before its ending 0

// The value of mating, or of being mated, at a height (plies from the root).
constexpr int value_mate_in(int height) {
    return ValueMate - height;
}
constexpr int value_mated_in(int height) {
    return height - ValueMate;
}

// Score constants shared by the search and the transposition table.
#pragma once

constexpr int ValueMate = 30000;
constexpr int ValueMateBound = 29744; // beyond: mate scores
constexpr int ValueWinBound = 3000;   // beyond: large advantages, shifted per ply in the table
constexpr int ValueNone = -32767;

constexpr int BoundUpper = 1;
constexpr int BoundLower = 2;
constexpr int BoundExact = 3;

constexpr int MaxHeight = 256; // killer and variation arrays; the search stops at 255

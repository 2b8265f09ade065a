// Whether a move of a position is in an opening book of the engine's
// 16-byte format, read with the engine's own book code.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/move.h"

struct ReviewBook {
    bool open = false;
    int64_t entries = 0;
};

// Opens the book (the engine's book module holds the file); false when the
// path names no regular file that can be read.
bool review_book_open(ReviewBook& book, const char* path);
// Whether the book holds the move for the board's position.
bool review_book_has(const ReviewBook& book, const Board& board, Move m);

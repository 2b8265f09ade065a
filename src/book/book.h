// The opening book: the common 16-byte big-endian format, sorted by key.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/move.h"

struct BookEntry {
    uint32_t key_hi;
    uint32_t key_lo;
    uint16_t move;
    uint16_t weight;
    uint16_t learn_hi;
    uint16_t learn_lo;
};

void book_open(const char* path);
void book_close();
bool book_is_open();
void read_entry(BookEntry& entry, int64_t index);
uint64_t read_integer(FILE* file, int size);
Move book_move(Board& board);

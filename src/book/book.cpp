// Placeholder until this part lands.
#include "book/book.h"

void book_open(const char*) {}
void book_close() {}
bool book_is_open() { return false; }
void read_entry(BookEntry&, int64_t) {}
uint64_t read_integer(FILE*, int) { return 0; }
Move book_move(Board&) { return MoveNone; }

// Placeholder until this part lands.
#include "search/trans.h"

TransTable trans_table;
void tt_init() {}
void tt_alloc() {}
void tt_free() {}
void tt_clear() {}
void tt_new_search() {}
double tt_hashfull() { return 0.0; }
bool trans_probe(HashKey, int&, int&, int&, int&) { return false; }
void trans_store(HashKey, int, int, int, int) {}
int value_to_trans(int value, int) { return value; }
int value_from_trans(int value, int) { return value; }
TransEntry trans_entry_read(uint32_t) { return TransEntry{}; }

// Placeholder until this part lands.
#include "search/full.h"

int search_full(Board&, int, int, int, int, uint16_t*, int, int, int) { return 0; }
int futility_gain(Move, const Board&) { return 0; }

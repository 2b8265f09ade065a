// Placeholder until this part lands.
#include "search/see.h"

int see_move(Move, const Board&) { return 0; }
void see_add(SeeLists&, const Board&, int) {}
void see_attackers(SeeLists&, const Board&, int, int) {}
int see_exchange(SeeLists&, const Board&, int, int, int) { return 0; }

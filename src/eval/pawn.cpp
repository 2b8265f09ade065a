// Placeholder until this part lands.
#include "eval/pawn.h"

void pawn_table_alloc() {}
void pawn_table_clear(PawnTable&) {}
void pawn_probe(const Board&, int, PawnInfo& info) { info = PawnInfo{}; }

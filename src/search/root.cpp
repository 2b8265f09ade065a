// Placeholder until this part lands.
#include "search/root.h"

std::atomic<int> depth_best[64];
std::atomic<uint8_t> root_started[64][64][64];
void root_tables_reset() {}
int search_root(MoveList&, Board&, int, bool, int) { return 0; }

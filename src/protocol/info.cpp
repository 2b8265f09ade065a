// Placeholder until this part lands.
#include "protocol/output.h"

// Static storage zeroes both arrays before any code runs, except where their element types
// initialise themselves.
PvLine pv_lines[MultiPvMax];
Move multipv_best_moves[MultiPvMax];
void best_line_clear(BestLine&) {}
void pv_lines_clear(int) {}
int mate_distance(int) { return 0; }
void pv_report(int) {}
void currmove_report(int) {}
void hashfull_report() {}
void send_best_move() {}

// Placeholder until this part lands.
#include <cstdlib>

#include "protocol/uci.h"

Board game_board;
bool game_board_ok = false;
bool engine_ready = false;
bool searching = false;
bool hold_bestmove = false;
bool bestmove_pending = false;
void engine_main() { std::exit(0); }
void uci_loop() { std::exit(0); }
void uci_step() {}
void uci_execute(char*) {}
void engine_init() {}
void engine_tables_init() {}
void read_line(char*, int) {}
bool my_file_read_line(FILE*, char*, int) { return false; }

// Start-up, the command loop and the engine's state flags.
#pragma once

#include "protocol/engine_state.h"

extern bool searching;
extern bool hold_bestmove;
extern bool bestmove_pending;

[[noreturn]] void engine_main();
[[noreturn]] void uci_loop();
void uci_step();
void uci_execute(char* line); // carries out one command line
// The search's poll: the commands waiting on standard input during a "go".
void poll_input();
void engine_init();
// Start-up steps after the banner: option defaults and the constant tables,
// in their fixed order.
void engine_tables_init();

// Placeholder until this part lands.
#include <cstdlib>

#include "protocol/uci.h"

#include "book/book.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "eval/pst.h"
#include "position/attack.h"
#include "position/keys.h"
#include "position/make.h"
#include "protocol/option.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/trans.h"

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
void engine_tables_init() {
    option_init();
    board_tables_init();
    piece_tables_init();
    rank_bits_init();
    piece_value_init();
    distance_init();
    attack_tables_init();
    castle_keep_init();
    castle_key_init();
    tt_init();
}

void engine_init() {
    if (engine_ready) return;
    engine_ready = true;
    book_reopen();
    tt_alloc();
    pawn_setup();
    pawn_table_alloc();
    material_setup();
    material_table_alloc();
    pst_build(false, false, false);
    eval_setup();
    search_clear();
    second_thread_quit = false;
    second_thread_start();
}
void read_line(char*, int) {}
bool my_file_read_line(FILE*, char*, int) { return false; }

// Placeholder until this part lands.
#include "protocol/option.h"

// Answers every option query with a fixed value and keeps no state: lookups find nothing, and
// setting an option changes nothing and returns false.
OptionEntry option_table[] = {{nullptr, false, nullptr, nullptr, nullptr, nullptr}};
void option_init() {}
OptionEntry* option_find(const char*) { return nullptr; }
bool option_set(const char*, const char*) { return false; }
const char* option_get(const char*) { return ""; }
int option_get_int(const char*) { return 0; }
bool option_get_bool(const char*) { return false; }
bool string_equal(const char*, const char*) { return false; }
void option_declare_all() {}
void options_apply() {}
void book_reopen() {}
int option_hash_megabytes() { return 16; }
// Counts from 1: command_go subtracts one for last_pv_index, so 1 gives index 0, a single line.
int option_multipv() { return 1; }

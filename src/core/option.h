// The sixteen UCI options, kept as text. A spin option's default and range
// are numbers, written once in the table: its declaration and the clamps of
// its users are made from them.
#pragma once

// The most MultiPV lines: MultiPV's upper bound, and the size of the
// search's line tables.
constexpr int MultiPvMax = 10;

struct OptionEntry {
    const char* name;
    const char* type_name;     // "spin", "check" or "string"
    const char* default_value; // a check or string option's default (a spin's is a number)
    int default_number;        // a spin option's default and range
    int min;
    int max;
    char* current_value; // private copy
};

extern OptionEntry option_table[];

void option_init();
OptionEntry* option_find(const char* name);
bool option_set(const char* name, const char* value);
const char* option_get(const char* name);
// The leading number of a text as atoi reads it, held within the int range.
int text_to_int(const char* text);
int option_get_int(const char* name);
bool option_get_bool(const char* name);
bool string_equal(const char* a, const char* b);
void option_declare_all(); // the "option name ..." lines of "uci"

// An option's default as text (a spin's number written out).
struct OptionText {
    char text[64];
};
OptionText option_default_text(const OptionEntry& option);

// A spin option's value held within its declared range: options are
// stored as given and clamped where they are used.
int option_get_spin(const char* name);
int option_hash_megabytes();
int option_multipv();

// The sixteen UCI options, kept as text.
#pragma once

struct OptionEntry {
    const char* name;
    const char* default_value;
    const char* type_name;
    const char* range_text;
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

// Option values clamped to the ranges where they are used.
int option_hash_megabytes();
int option_multipv();

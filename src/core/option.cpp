// The option table: sixteen UCI options kept as text, declared by "uci" and
// changed by "setoption".
#include "core/option.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/output.h"

OptionEntry option_table[] = {
    {"Hash", "64", "spin", "min 16 max 4096", nullptr},
    {"Ponder", "false", "check", "", nullptr},
    {"MultiPV", "1", "spin", "min 1 max 10", nullptr},
    {"OwnBook", "false", "check", "", nullptr},
    {"BookFile", "performance.bin", "string", "", nullptr},
    {"History Threshold", "70", "spin", "min 0 max 100", nullptr},
    {"Futility Pruning", "true", "check", "", nullptr},
    {"Futility Margin", "100", "spin", "min 35 max 500", nullptr},
    {"Extended Futility Margin", "300", "spin", "min 50 max 999", nullptr},
    {"Material", "100", "spin", "min 0 max 200", nullptr},
    {"Piece Activity", "100", "spin", "min 0 max 200", nullptr},
    {"Piece Square Tables", "100", "spin", "min 0 max 200", nullptr},
    {"King Safety", "100", "spin", "min 0 max 200", nullptr},
    {"Pawn Structure", "100", "spin", "min 0 max 200", nullptr},
    {"Passed Pawns", "100", "spin", "min 0 max 200", nullptr},
    {"Kavo Exchange Bonus", "20", "spin", "min 0 max 100", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

char* string_copy(const char* text) {
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(my_malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

} // namespace

void option_init() {
    for (OptionEntry* option = option_table; option->name != nullptr; option++)
        option_set(option->name, option->default_value);
}

bool string_equal(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

OptionEntry* option_find(const char* name) {
    for (OptionEntry* option = option_table; option->name != nullptr; option++)
        if (string_equal(option->name, name)) return option;
    return nullptr;
}

bool option_set(const char* name, const char* value) {
    OptionEntry* option = option_find(name);
    if (option == nullptr) return false;
    char* copy = string_copy(value);
    if (copy == nullptr) return true; // the old value stays when no memory is left
    std::free(option->current_value);
    option->current_value = copy;
    return true;
}

const char* option_get(const char* name) {
    OptionEntry* option = option_find(name);
    if (option == nullptr) {
        error_report("option_get(): unknown option \"%s\"\n", name);
        return "";
    }
    return option->current_value != nullptr ? option->current_value : "";
}

// atoi itself has no defined result beyond the int range.
int text_to_int(const char* text) {
    long long value = std::strtoll(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

int option_get_int(const char* name) {
    return text_to_int(option_get(name));
}

bool option_get_bool(const char* name) {
    const char* value = option_get(name);
    return string_equal(value, "true") || string_equal(value, "yes") || string_equal(value, "1");
}

void option_declare_all() {
    for (const OptionEntry* option = option_table; option->name != nullptr; option++) {
        const char* value = option->current_value != nullptr ? option->current_value : "";
        if (option->range_text[0] != '\0')
            send("option name %s type %s default %s %s", option->name, option->type_name, value,
                 option->range_text);
        else
            send("option name %s type %s default %s", option->name, option->type_name, value);
    }
}

namespace {

int option_get_int_within(const char* name, int low, int high) {
    return clamp(option_get_int(name), low, high);
}

} // namespace

// "Hash" and "MultiPV" are stored as given; their users take them within
// the declared ranges.
int option_hash_megabytes() {
    return option_get_int_within("Hash", 16, 4096);
}
int option_multipv() {
    return option_get_int_within("MultiPV", 1, 10);
}

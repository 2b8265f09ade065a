// The option table: sixteen UCI options kept as text, declared by "uci" and
// changed by "setoption". A spin option's numbers are its row's alone.
#include "core/option.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "core/output.h"

namespace {

// A spin row leaves default_value null because its default is default_number, which
// option_default_text writes out as text when needed.
constexpr OptionEntry spin(const char* name, int default_number, int min, int max) {
    return {name, "spin", nullptr, default_number, min, max, nullptr};
}
constexpr OptionEntry check(const char* name, bool default_on) {
    return {name, "check", default_on ? "true" : "false", 0, 0, 0, nullptr};
}
constexpr OptionEntry text(const char* name, const char* default_value) {
    return {name, "string", default_value, 0, 0, 0, nullptr};
}

} // namespace

// The row with the null name ends each loop over this table, so new rows go before it. Lookup
// ignores case and takes the first match, so two names must differ in more than case.
OptionEntry option_table[] = {
    spin("Hash", 64, 16, 4096),
    check("Ponder", false),
    spin("MultiPV", 1, 1, MultiPvMax),
    check("OwnBook", false),
    text("BookFile", "performance.bin"),
    spin("History Threshold", 70, 0, 100),
    check("Futility Pruning", true),
    spin("Futility Margin", 100, 35, 500),
    spin("Extended Futility Margin", 300, 50, 999),
    spin("Material", 100, 0, 200),
    spin("Piece Activity", 100, 0, 200),
    spin("Piece Square Tables", 100, 0, 200),
    spin("King Safety", 100, 0, 200),
    spin("Pawn Structure", 100, 0, 200),
    spin("Passed Pawns", 100, 0, 200),
    spin("Kavo Exchange Bonus", 20, 0, 100),
    {nullptr, nullptr, nullptr, 0, 0, 0, nullptr},
};

namespace {

// The copy belongs to the caller and is released with std::free; null means that no memory was
// left.
char* string_copy(const char* text) {
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(my_malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

bool option_is_spin(const OptionEntry& option) {
    return std::strcmp(option.type_name, "spin") == 0;
}

} // namespace

OptionText option_default_text(const OptionEntry& option) {
    OptionText result;
    if (option_is_spin(option))
        std::snprintf(result.text, sizeof result.text, "%d", option.default_number);
    else
        std::snprintf(result.text, sizeof result.text, "%s", option.default_value);
    return result;
}

// Going through option_set makes each current_value a heap copy that a later option_set can free.
// Calling this again puts the defaults back.
void option_init() {
    for (OptionEntry* option = option_table; option->name != nullptr; option++)
        option_set(option->name, option_default_text(*option).text);
}

bool string_equal(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends at the end of the shorter text, so this holds only when both end together:
    // "Hash" does not equal "Hash2".
    return *a == *b;
}

OptionEntry* option_find(const char* name) {
    for (OptionEntry* option = option_table; option->name != nullptr; option++)
        if (string_equal(option->name, name)) return option;
    return nullptr;
}

// The result tells whether the name is known, not whether the value was stored or lies in range:
// "9999" for Hash is kept as given.
bool option_set(const char* name, const char* value) {
    OptionEntry* option = option_find(name);
    if (option == nullptr) return false;
    // The copy is made before the old text is freed, so value may point into the option's own
    // current text.
    char* copy = string_copy(value);
    if (copy == nullptr) return true; // the old value stays when no memory is left
    std::free(option->current_value);
    option->current_value = copy;
    return true;
}

// The returned text belongs to the table: the next successful option_set of the same option frees
// it, so a caller that needs it longer must copy it.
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
    // strtoll stops at its own limits on overflow and gives 0 when there are no leading digits, so
    // "99999999999" becomes INT_MAX and "abc" becomes 0.
    long long value = std::strtoll(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

int option_get_int(const char* name) {
    return text_to_int(option_get(name));
}

// Any other text, such as "on" or an empty value, reads as false.
bool option_get_bool(const char* name) {
    const char* value = option_get(name);
    return string_equal(value, "true") || string_equal(value, "yes") || string_equal(value, "1");
}

void option_declare_all() {
    for (const OptionEntry* option = option_table; option->name != nullptr; option++) {
        const char* value = option->current_value != nullptr ? option->current_value : "";
        if (option_is_spin(*option))
            send("option name %s type %s default %s min %d max %d", option->name, option->type_name,
                 value, option->min, option->max);
        else
            send("option name %s type %s default %s", option->name, option->type_name, value);
    }
}

// An unknown name reads as 0, as option_get_int reads it.
int option_get_spin(const char* name) {
    const OptionEntry* option = option_find(name);
    int value = option_get_int(name);
    // With Hash's range of 16 to 4096, a stored "9999" gives 4096, while "8" or "abc" gives 16.
    // The stored text itself is not changed.
    return option != nullptr ? clamp(value, option->min, option->max) : value;
}

int option_hash_megabytes() {
    return option_get_spin("Hash");
}
int option_multipv() {
    return option_get_spin("MultiPV");
}

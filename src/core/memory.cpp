// my_malloc: every table's memory comes from here.
#include "core/memory.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/output.h"

void* my_malloc(size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) error_report("my_malloc(): malloc(): %s\n", std::strerror(errno));
    return memory;
}

void* my_try_malloc(uint64_t size) {
    // Where size_t is narrower than 64 bits, the cast below would cut the size down and return a
    // block smaller than asked for.
    if (size > SIZE_MAX) return nullptr;
    return std::malloc(size_t(size));
}

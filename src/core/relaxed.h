// Relaxed 64-bit loads and stores of a plain word that two threads share
// without a lock: each read and write is whole, with no ordering. Built on
// the compiler's atomic built-ins, which every toolchain of the project has
// (std::atomic_ref is missing from some C++ libraries).
#pragma once

#include <cstdint>

inline uint64_t relaxed_load(const uint64_t& word) {
    return __atomic_load_n(&word, __ATOMIC_RELAXED);
}

inline void relaxed_store(uint64_t& word, uint64_t value) {
    __atomic_store_n(&word, value, __ATOMIC_RELAXED);
}

// Memory of the engine's tables.
#pragma once

#include <cstddef>
#include <cstdint>

// malloc that reports a failure (and returns null).
void* my_malloc(size_t size);

// malloc that fails silently, also for a size beyond the address space: for
// a caller that tries smaller sizes and reports the outcome itself.
void* my_try_malloc(uint64_t size);

// Memory of the engine's tables.
#pragma once

#include <cstddef>

// malloc that reports a failure (and returns null).
void* my_malloc(size_t size);

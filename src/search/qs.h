// The quiescence search.
#pragma once

#include "position/board.h"

struct ThreadContext;

// Searches the thread's working board.
int search_qs(ThreadContext& tc, int alpha, int beta, int depth, int height);

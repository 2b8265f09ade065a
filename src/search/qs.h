// The quiescence search.
#pragma once

#include "position/attack.h"
#include "position/board.h"
#include "search/value.h"

struct ThreadContext;

// Searches the thread's working board. Quiet checks are tried at nodes
// not in check while depth >= check_limit; check tells what the caller
// knows of the node's check. known_eval, unless ValueNone, is the static
// value the caller has already computed for this board and window.
int search_qs(ThreadContext& tc, int alpha, int beta, int depth, int height, int check_limit,
              Check check, int known_eval = ValueNone);

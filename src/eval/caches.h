// The evaluation caches of one search thread: the record that evaluate and
// the cache probes take.
#pragma once

#include "eval/material.h"
#include "eval/pawn.h"

struct EvalCaches {
    PawnTable pawn;
    MaterialTable material;
};

// Takes the memory of both caches (one without memory still answers) and
// clears them.
void eval_caches_alloc(EvalCaches& caches);
void eval_caches_clear(EvalCaches& caches);

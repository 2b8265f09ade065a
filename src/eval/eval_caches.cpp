// The evaluation caches of one search thread.
#include "eval/eval_caches.h"

#include <cstring>

void eval_caches_alloc(EvalCaches& caches) {
    pawn_table_alloc(caches.pawn);
    material_table_alloc(caches.material);
    // The shelter slots lie inside the record itself, so they need zeroing but no allocation.
    std::memset(caches.shelter, 0, sizeof caches.shelter);
}

void eval_caches_clear(EvalCaches& caches) {
    pawn_table_clear(caches.pawn);
    material_table_clear(caches.material);
    // As shelter is an array member, sizeof spans all 1024 slots.
    std::memset(caches.shelter, 0, sizeof caches.shelter);
}

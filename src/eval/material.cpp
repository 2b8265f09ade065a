// Placeholder until this part lands.
#include "eval/material.h"

void material_table_alloc() {}
void material_table_clear(MaterialTable&) {}
void material_probe(const Board&, int, MaterialInfo& info) { info = MaterialInfo{}; }
bool draw_recognised(const Board&, int) { return false; }
bool kpk_draw_test(int, int, int, bool) { return false; }

// Placeholder until this part lands.
#include "eval/terms.h"

int king_shelter_penalty(const Board&, int, int) { return 0; }
int shelter_penalty(const Board&, const MaterialInfo&, int) { return 0; }
int king_attack_sum(const Board&, const MaterialInfo&, int) { return 0; }

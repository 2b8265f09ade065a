// Placeholder until this part lands.
#include "eval/terms.h"

void activity_eval(const Board&, const MaterialInfo&, const PawnInfo&, int opening[2], int endgame[2]) {
    opening[0] = opening[1] = endgame[0] = endgame[1] = 0;
}

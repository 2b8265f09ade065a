// Placeholder until this part lands.
#include "eval/terms.h"

void passed_eval(const Board&, const PawnInfo&, int opening[2], int endgame[2]) {
    opening[0] = opening[1] = endgame[0] = endgame[1] = 0;
}

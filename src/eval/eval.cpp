// Placeholder until this part lands.
#include "eval/eval.h"

int evaluate(const Board&, int, int, int) { return 0; }

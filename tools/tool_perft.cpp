// Placeholder until this part lands.
#include "tool.h"
int tool_perft(int, char**) { return 1; }
int tool_divide(int, char**) { return 1; }

// Placeholder until this part lands.
#include "tool.h"
int tool_bench(int, char**) { return 1; }

// Placeholder until this part lands.
#include "tool.h"
int tool_eval(int, char**) { return 1; }

// Placeholder until this part lands.
#include "tool.h"
int tool_see(int, char**) { return 1; }

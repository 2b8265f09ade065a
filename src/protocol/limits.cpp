// Placeholder until this part lands.
#include "protocol/limits.h"

void parse_go(const char*) {}
void parse_go_limits(const GoArguments&, int) {}

// Placeholder until this part lands.
#include "protocol/input.h"

bool input_available() { return false; }
void poll_input() {}

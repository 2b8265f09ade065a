// Placeholder until this part lands.
#include "platform/platform.h"

void platform_unbuffer_stdio() {}
bool platform_input_available() { return false; }
double platform_real_time() { return 0.0; }
double platform_cpu_time() { return 0.0; }

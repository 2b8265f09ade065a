// Commands reaching a running search.
#pragma once

bool input_available();
void poll_input();

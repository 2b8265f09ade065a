// Placeholder until this part lands.
#include "search/qs.h"

int search_qs(Board&, int, int, int, int, int) { return 0; }

// Placeholder until this part lands.
#include "search/search.h"

SearchLimits search_limits;
void timer_reset(Timer&) {}
void timer_start(Timer&) {}
double timer_real(const Timer&) { return 0.0; }
double timer_cpu(const Timer&) { return 0.0; }
double timer_cpu_usage(const Timer&) { return 0.0; }
void search_clear() {}
void search_start() {}
void search_run(int) {}
void search_update(int) {}
void search_check(int) {}
void search_params_read(MoveList&, Board&, int) {}
int64_t search_total_nodes() { return 0; }

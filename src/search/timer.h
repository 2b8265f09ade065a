// A search's clock: real and processor time in seconds.
#pragma once

struct Timer {
    double start_real;
    double start_cpu;
    double elapsed_real; // seconds accumulated before the current start
    double elapsed_cpu;
    bool running;
};

void timer_reset(Timer& timer);
void timer_start(Timer& timer);
double timer_real(const Timer& timer);
double timer_cpu(const Timer& timer);
// Processor time over real time, 0 to 1.
double timer_cpu_usage(const Timer& timer);

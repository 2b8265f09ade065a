// A search's clock: the platform's real and processor time.
#include "search/timer.h"

#include "platform/platform.h"

// Readings add the time since the start stamps to the accumulated seconds, so a running clock can
// be read repeatedly without being changed.
void timer_reset(Timer& timer) {
    timer.start_real = timer.start_cpu = 0.0;
    timer.elapsed_real = timer.elapsed_cpu = 0.0;
    timer.running = false;
}

void timer_start(Timer& timer) {
    timer.running = true;
    timer.start_real = platform_real_time();
    timer.start_cpu = platform_cpu_time();
}

double timer_real(const Timer& timer) {
    double t = timer.elapsed_real;
    if (timer.running) t += platform_real_time() - timer.start_real;
    return t > 0.0 ? t : 0.0;
}

double timer_cpu(const Timer& timer) {
    double t = timer.elapsed_cpu;
    if (timer.running) t += platform_cpu_time() - timer.start_cpu;
    return t > 0.0 ? t : 0.0;
}

double timer_cpu_usage(const Timer& timer) {
    double cpu = timer_cpu(timer);
    double real = timer_real(timer);
    // Before any real time has passed the share is 0, which also avoids dividing by zero.
    if (cpu <= 0.0 || real <= 0.0) return 0.0;
    double usage = cpu / real;
    // Processor time 3 s over real time 2 s gives 1.5, returned as 1.
    return usage < 1.0 ? usage : 1.0;
}

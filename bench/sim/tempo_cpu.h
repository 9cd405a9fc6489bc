#pragma once
// Thread CPU time: a bench figure that a busy machine's other work does not inflate.
#include <ctime>

inline double cpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

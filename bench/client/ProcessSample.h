// What a running process has cost so far, read from /proc: CPU time of all its threads and their
// context switches (each one a wake-up or a preemption).
#pragma once

#include <sys/types.h>

struct ProcessSample {
    double dCpuSeconds = 0.0;
    long long nSwitches = 0;
    long long nResidentKb = 0;
    double dTakenAt = 0.0; // steady clock, seconds

    // False when the process is gone.
    static bool take(pid_t nPid, ProcessSample& sample);
};

// The cost between two samples of one process.
struct ProcessCost {
    double dCorePercent = 0.0; // CPU time over wall time, 100 = one core
    double dWakeupsPerSecond = 0.0;

    static ProcessCost between(const ProcessSample& before, const ProcessSample& after);
};

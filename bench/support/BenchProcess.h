#pragma once
#include <initializer_list>
#include <sys/types.h>
#include <vector>

// What the benches read of and do to a process of their own.
namespace bench {

// Pins the process (0: the calling thread) to the cores.
void pinTo(pid_t nPid, std::initializer_list<int> cores);
void pinTo(pid_t nPid, const std::vector<int>& vecCores);
// CPU seconds the process has used, all its threads together.
double cpuSecondsOf(pid_t nPid);
// Seconds the process's threads, all together, have waited for a core while ready to run.
double runQueueSecondsOf(pid_t nPid);
// CPU seconds the calling thread has used.
double threadCpuSeconds();
// Resident memory of the process in KiB.
long residentKiBOf(pid_t nPid);
// Raises the open-file limit to its hard maximum (thousands of connections).
void raiseFileLimit();

} // namespace bench

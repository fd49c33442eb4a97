/*
 * Process figures come from Linux's /proc, while affinity, the thread clock and the file limit go
 * through system calls. The /proc readers return 0 when the process cannot be read. CPU and
 * waiting times accumulate, so the cost of an interval is the difference of two readings.
 */
#include "BenchProcess.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

void pinTo(pid_t nPid, const std::vector<int>& vecCores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int nCore : vecCores) CPU_SET(nCore, &set);
    sched_setaffinity(nPid, sizeof set, &set);
}

void pinTo(pid_t nPid, std::initializer_list<int> cores) { pinTo(nPid, std::vector<int>(cores)); }

double cpuSecondsOf(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/stat");
    std::string strLine;
    if (!std::getline(in, strLine)) return 0;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 2));
    std::string strField;
    unsigned long long nTicks = 0;
    for (int i = 1; i <= 13 && fields >> strField; ++i)
        if (i >= 12) nTicks += std::stoull(strField);
    // The kernel counts in clock ticks: 250 ticks at 100 a second are 2.5 seconds.
    return static_cast<double>(nTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double runQueueSecondsOf(pid_t nPid)
{
    unsigned long long nNs = 0;
    std::error_code error;
    const std::string strTasks = "/proc/" + std::to_string(nPid) + "/task";
    // With the error code, a process that is gone gives an empty loop instead of an exception. A
    // thread that ends before its file is read adds nothing.
    for (const auto& task : std::filesystem::directory_iterator(strTasks, error)) {
        // schedstat: time on a core, time waiting for one (ns), slices.
        std::ifstream in(task.path() / "schedstat");
        unsigned long long nOnCore = 0, nWaiting = 0;
        if (in >> nOnCore >> nWaiting) nNs += nWaiting;
    }
    return static_cast<double>(nNs) / 1e9;
}
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long residentKiBOf(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/status");
    std::string strLine;
    // "VmRSS: 5120 kB" gives 5120, since std::stol skips the leading blanks and stops at the unit.
    while (std::getline(in, strLine))
        if (strLine.rfind("VmRSS:", 0) == 0) return std::stol(strLine.substr(6));
    return 0;
}

void raiseFileLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raising the soft limit as far as the hard one needs no privilege.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace bench

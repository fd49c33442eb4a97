/*
 * Turns counters that the kernel publishes under /proc into a snapshot of a process, and two
 * snapshots into rates. take() stamps the time, then adds up CPU ticks for the process and context
 * switches over its threads, while between() divides the growth of those totals by the
 * steady-clock time between the samples. Resident memory is a level rather than a running total,
 * so it stays in the sample and has no rate.
 */
#include "ProcessSample.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// utime + stime of the whole process (fields 14 and 15; the name in field 2 may hold spaces).
bool readCpuSeconds(pid_t nPid, double& dSeconds)
{
    std::ifstream file("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last ')' ends the name even if the name contains one; finding none means that nothing
    // usable was read, as for a process that is gone.
    const std::size_t nClose = strStat.rfind(')');
    if (nClose == std::string::npos) return false;
    // Skipping ") " makes field 3 the first token, which is why nIndex starts at 3.
    std::istringstream fields(strStat.substr(nClose + 2));
    std::string strField;
    long long nUser = 0, nSystem = 0;
    for (int nIndex = 3; nIndex <= 15 && fields >> strField; ++nIndex) {
        if (nIndex == 14) nUser = std::stoll(strField);
        if (nIndex == 15) nSystem = std::stoll(strField);
    }
    dSeconds = double(nUser + nSystem) / double(sysconf(_SC_CLK_TCK));
    return true;
}

// A field of a status file ("VmRSS:", "voluntary_ctxt_switches:"), summed over its lines.
long long readStatus(const std::filesystem::path& statusFile, const std::string& strField)
{
    std::ifstream file(statusFile);
    std::string strLine;
    long long nSum = 0;
    while (std::getline(file, strLine)) {
        // A substring match, so "ctxt_switches:" takes the voluntary and the nonvoluntary line: 40
        // and 2 give 42.
        if (strLine.find(strField) != std::string::npos)
            nSum += std::stoll(strLine.substr(strLine.find(':') + 1));
    }
    return nSum;
}

} // namespace

bool ProcessSample::take(pid_t nPid, ProcessSample& sample)
{
    sample = ProcessSample();
    sample.dTakenAt = nowSeconds();
    if (!readCpuSeconds(nPid, sample.dCpuSeconds)) return false;
    std::error_code error;
    const std::string strTasks = "/proc/" + std::to_string(nPid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(strTasks, error))
        sample.nSwitches += readStatus(task.path() / "status", "ctxt_switches:");
    sample.nResidentKb = readStatus("/proc/" + std::to_string(nPid) + "/status", "VmRSS:");
    return !error;
}

ProcessCost ProcessCost::between(const ProcessSample& before, const ProcessSample& after)
{
    ProcessCost cost;
    const double dWall = after.dTakenAt - before.dTakenAt;
    if (dWall <= 0.0) return cost;
    cost.dCorePercent = 100.0 * (after.dCpuSeconds - before.dCpuSeconds) / dWall;
    cost.dWakeupsPerSecond = double(after.nSwitches - before.nSwitches) / dWall;
    return cost;
}

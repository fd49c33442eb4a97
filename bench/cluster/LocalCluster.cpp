/*
 * Starts a private cluster through the shell script, keeps the list of processes it printed, and
 * measures them from outside. The constructor fills that list and sets the verdict behind ok();
 * the redis queries find their port in the list and go through redis-cli, and the destructor hands
 * the folder back to the script to stop. CPU time and loop business need only pids and are read
 * from /proc. The loop sampler counts on its own thread, and its totals are read only after that
 * thread has been joined.
 */
#include "LocalCluster.h"

#include "BenchProcess.h"

#include "core/JsonText.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {
namespace {

// Nothing is expanded inside single quotes, so only the quote itself needs care: it closes the
// string, adds an escaped quote and opens it again. a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& strArg)
{
    std::string strOut = "'";
    for (char c : strArg) strOut += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strOut + "'";
}

// What the command printed (standard output and error); false when it failed.
bool run(const std::string& strCommand, std::string& strOut)
{
    FILE* pipe = popen((strCommand + " 2>&1").c_str(), "r");
    if (!pipe) return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) strOut.append(buffer, n);
    // pclose waits for the shell and returns its wait status, so a non-zero exit code and a death
    // by signal both give false. strOut keeps what was printed either way; the constructor quotes
    // it in its failure message.
    return pclose(pipe) == 0;
}

std::string script(const std::string& strArgs)
{
    // The assignment holds for this one command, so a caller can put further assignments in front,
    // as the constructor does.
    return "TESSALY_BIN=" + shellQuoted(TESSALY_SERVER_DIR) + " " +
        shellQuoted(TESSALY_CLUSTER_SCRIPT) + " " + strArgs;
}

ClusterProcess processOf(const Json::Value& line)
{
    // A key the script left out reads as null, which converts to an empty string or 0, so ports
    // that a role lacks stay 0.
    ClusterProcess p;
    p.strRole = line["role"].asString();
    p.nPid = line["pid"].asInt();
    p.nPort = line["port"].asInt();
    p.nGamePort = line["game_port"].asInt();
    p.nHttpPort = line["http_port"].asInt();
    return p;
}

// The parent of a process, from /proc (0 when it is gone).
pid_t parentOf(const std::string& strPid)
{
    std::ifstream in("/proc/" + strPid + "/stat");
    std::string strLine;
    if (!std::getline(in, strLine) || strLine.rfind(')') == std::string::npos) return 0;
    // The process name stands in parentheses and may itself hold spaces or a ')', hence the search
    // for the last one. "42 (a) b) S 7 ..." leaves "S 7 ...", so the parent is 7.
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 2));
    std::string strState;
    pid_t nParent = 0;
    fields >> strState >> nParent;
    return nParent;
}

// The main thread waits for events (epoll_wait, epoll_pwait, epoll_pwait2 on x86-64).
bool waitsForEvents(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/syscall");
    std::string strCall;
    in >> strCall;
    // The file begins with the number of the system call the thread is blocked in, or "running".
    // That word, another call or a failed read all count as not waiting.
    return strCall == "232" || strCall == "281" || strCall == "441";
}

} // namespace

LocalCluster::LocalCluster(int nWorkers, const std::vector<int>& vecCores,
                           const std::vector<std::string>& vecServerOptions)
{
    char pattern[] = "/tmp/tessaly-bench-cluster-XXXXXX";
    m_strDir = mkdtemp(pattern);
    // PostgreSQL runs as its own user when the bench runs as root: it must enter the folder.
    chmod(m_strDir.c_str(), 0755);
    std::string strArgs = "start " + shellQuoted(m_strDir);
    for (const std::string& strOption : vecServerOptions) strArgs += " " + shellQuoted(strOption);
    // Every process the script starts inherits the cores of the thread that starts it.
    cpu_set_t own;
    sched_getaffinity(0, sizeof own, &own);
    pinTo(0, vecCores);
    std::string strOut;
    // The cluster stops by itself once the bench is gone, however it ended.
    const bool bRan =
        run("TESSALY_CLUSTER_WORKERS=" + std::to_string(nWorkers) +
                " TESSALY_CLUSTER_OWNER=" + std::to_string(getpid()) + " " + script(strArgs),
            strOut);
    // Puts back the mask saved before pinning, so that the bench's own thread does not stay on the
    // cluster's cores.
    sched_setaffinity(0, sizeof own, &own);
    std::istringstream lines(strOut);
    for (std::string strLine; std::getline(lines, strLine);) {
        Json::Value line;
        // Error output is mixed into the same text, so lines that are no JSON object with a role
        // are skipped.
        if (server::JsonText::parseObject(strLine, line) && line["role"].isString())
            m_vecProcesses.push_back(processOf(line));
    }
    m_bOk = bRan && ofRole("worker").size() == static_cast<size_t>(nWorkers) &&
        ofRole("gateway").size() >= 1 && ofRole("redis").size() == 1;
    // A wrong worker count after a successful run gets its own message; every other failure shows
    // the last 300 characters of the output.
    if (!m_bOk)
        m_strWhy = ofRole("worker").size() != static_cast<size_t>(nWorkers) && bRan
            ? "scripts/cluster started " + std::to_string(ofRole("worker").size()) +
                " workers instead of " + std::to_string(nWorkers) +
                " (it lacks TESSALY_CLUSTER_WORKERS)"
            : "scripts/cluster start failed: " +
                strOut.substr(strOut.size() > 300 ? strOut.size() - 300 : 0);
}

LocalCluster::~LocalCluster()
{
    std::string strOut;
    run(script("stop " + shellQuoted(m_strDir)), strOut);
    std::error_code error;
    std::filesystem::remove_all(m_strDir, error);
}

std::vector<ClusterProcess> LocalCluster::ofRole(const std::string& strRole) const
{
    std::vector<ClusterProcess> vec;
    for (const ClusterProcess& p : m_vecProcesses)
        if (p.strRole == strRole) vec.push_back(p);
    return vec;
}

std::map<int, pid_t> LocalCluster::ownersOf(const std::vector<int>& vecRooms) const
{
    std::map<int, pid_t> mapOwners;
    const std::vector<ClusterProcess> redis = ofRole("redis");
    // MGET without a key is an error in redis, so an empty request ends here.
    if (redis.empty() || vecRooms.empty()) return mapOwners;
    std::string strCommand = "redis-cli -p " + std::to_string(redis[0].nPort) + " MGET";
    for (int nRoom : vecRooms) strCommand += " tessaly:lease:" + std::to_string(nRoom);
    std::string strOut;
    if (!run(strCommand, strOut)) return mapOwners;
    // One line per key; a lease is the worker's id, "w" and its pid first.
    std::istringstream lines(strOut);
    std::string strLine;
    // MGET answers in the order of its keys, so line i belongs to room i. A missing lease prints
    // an empty line and is skipped; for "w4711" followed by a non-digit, atoi yields 4711.
    for (size_t i = 0; i < vecRooms.size() && std::getline(lines, strLine); ++i)
        if (strLine.size() > 1 && strLine[0] == 'w')
            mapOwners[vecRooms[i]] = atoi(strLine.c_str() + 1);
    return mapOwners;
}

long long LocalCluster::redisCommands() const
{
    const std::vector<ClusterProcess> redis = ofRole("redis");
    std::string strOut;
    if (redis.empty() ||
        !run("redis-cli -p " + std::to_string(redis[0].nPort) + " INFO stats", strOut))
        return 0;
    const std::string strField = "total_commands_processed:";
    const size_t nAt = strOut.find(strField);
    return nAt == std::string::npos ? 0 : std::atoll(strOut.c_str() + nAt + strField.size());
}

double treeCpuSecondsOf(pid_t nPid)
{
    double fSeconds = cpuSecondsOf(nPid);
    std::error_code error;
    // With the error code, a /proc that cannot be opened gives an empty loop instead of an
    // exception. Only direct children are added, not their descendants.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string strName = entry.path().filename();
        if (strName.find_first_not_of("0123456789") == std::string::npos &&
            parentOf(strName) == nPid)
            fSeconds += cpuSecondsOf(std::stoi(strName));
    }
    return fSeconds;
}

void LoopSampler::start(const std::vector<pid_t>& vecPids)
{
    m_vecPids = vecPids;
    // The pid list must be set before the thread starts reading it. Call stop() before
    // destruction, since destroying a joinable std::thread terminates the program.
    m_thread = std::thread([this] { run(); });
}

std::map<pid_t, double> LoopSampler::stop()
{
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    std::map<pid_t, double> map;
    // The join above makes the plain counters readable here. 150 busy samples of 200 give 0.75;
    // the max avoids dividing by zero when no sample was taken.
    for (pid_t nPid : m_vecPids)
        map[nPid] = static_cast<double>(m_mapBusy[nPid]) / std::max(m_nSamples, 1);
    return map;
}

void LoopSampler::run()
{
    while (!m_bStop) {
        for (pid_t nPid : m_vecPids) m_mapBusy[nPid] += waitsForEvents(nPid) ? 0 : 1;
        ++m_nSamples;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace bench

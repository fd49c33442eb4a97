#pragma once
#include <atomic>
#include <json/json.h>
#include <map>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace bench {

// One process of the cluster as scripts/cluster printed it.
struct ClusterProcess {
    std::string strRole; // "gateway", "worker", "nats", "redis" or "postgresql"
    pid_t nPid = 0;
    int nPort = 0;                    // nats, redis, postgresql
    int nGamePort = 0, nHttpPort = 0; // gateway
};

// A cluster of the bench's own started by scripts/cluster in a fresh folder with a given number
// of workers, every process on the given cores; stopped (scripts/cluster stop) and the folder
// removed when destroyed.
class LocalCluster {
public:
    LocalCluster(int nWorkers, const std::vector<int>& vecCores,
                 const std::vector<std::string>& vecServerOptions);
    ~LocalCluster();
    LocalCluster(const LocalCluster&) = delete;
    LocalCluster& operator=(const LocalCluster&) = delete;

    // False when the script failed or printed fewer processes than asked for; what it said then
    // in why().
    bool ok() const { return m_bOk; }
    const std::string& why() const { return m_strWhy; }
    std::vector<ClusterProcess> ofRole(const std::string& strRole) const;
    const std::vector<ClusterProcess>& processes() const { return m_vecProcesses; }
    // The pid of the worker that holds each room's lease (rooms no worker holds are left out).
    std::map<int, pid_t> ownersOf(const std::vector<int>& vecRooms) const;
    // Commands redis-server has run since it started (0 when it did not answer).
    long long redisCommands() const;

private:
    std::string m_strDir;
    std::vector<ClusterProcess> m_vecProcesses;
    bool m_bOk = false;
    std::string m_strWhy;
};

// CPU seconds of the process and of its children (PostgreSQL's backends).
double treeCpuSecondsOf(pid_t nPid);

// How often the main threads of processes (the gateways' and workers' event loops) are found
// anywhere but waiting for events, sampled every few milliseconds on a thread of its own
// between start and stop: 1 means the loop is never idle, even when its CPU is below one core
// (it waits on a synchronous call, or for a core).
class LoopSampler {
public:
    void start(const std::vector<pid_t>& vecPids);
    // The busy fraction of each process.
    std::map<pid_t, double> stop();

private:
    void run();

    std::vector<pid_t> m_vecPids;
    std::map<pid_t, int> m_mapBusy;
    int m_nSamples = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

} // namespace bench

// The back end as a cluster on this machine (scripts/cluster: nats-server, redis-server,
// PostgreSQL, two gateways and N room workers), loaded with rooms of bots played at full speed by
// one scripted human each, the players spread over both gateways: rounds per second and the
// time from a request to its broadcast for each worker count (a fresh cluster each), with the
// CPU of every piece; and the time from a worker's kill -9 to the first move in each of its
// rooms on the worker that took it over.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "LocalCluster.h"
#include "OneShot.h"
#include "RoomLoad.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using bench::Clock;

// The cluster's processes on cores 0 to g_nClusterCores - 1, driver i on the core after them
// + i, the bench's main thread on the core after the drivers'.
int g_nClusterCores = 8;
int g_nDrivers = 4;
// The open-loop load of chats, spread over every room; 0: one a second per room (a seat may
// chat twice a second).
int g_nChatsPerSecond = 0;
std::chrono::seconds g_window(10); // --window-s N: how long the figures are taken
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr auto kLongestStart = std::chrono::seconds(60);    // for all rooms to start
constexpr auto kLongestRecovery = std::chrono::seconds(20); // for a killed worker's rooms

std::vector<int> clusterCores()
{
    std::vector<int> vec;
    for (int i = 0; i < g_nClusterCores; ++i) vec.push_back(i);
    return vec;
}

// Every gateway and worker: bots at once and at full speed, tickets for every room to come.
const std::vector<std::string> kServerOptions = {
    "--seed", "12345",           "--bot-delay-ms", "0", "--fill-bots-after-s",
    "0",      "--start-tickets", "100000"};

// The rooms' players over the cluster's gateways (player i on gateway i % gateways), shared
// among the driver threads, each on a core of its own.
class ClusterLoad {
public:
    ClusterLoad(const bench::LocalCluster& cluster, int nRooms, int nChatsPerSecond)
    {
        const std::vector<bench::ClusterProcess> gateways = cluster.ofRole("gateway");
        std::vector<std::vector<bench::Seated>> vecShares(g_nDrivers);
        for (int i = 0; i < nRooms; ++i) {
            const bench::ClusterProcess& gw = gateways[i % gateways.size()];
            bench::Seated s =
                bench::connectPlayer("http://127.0.0.1:" + std::to_string(gw.nHttpPort),
                                     gw.nGamePort, "bench-" + std::to_string(i));
            if (!s.pClient) return;
            bench::openRoom(s);
            vecShares[i % g_nDrivers].push_back(std::move(s));
        }
        for (auto& share : vecShares)
            m_vecDrivers.push_back(
                std::make_unique<bench::Driver>(std::move(share), nChatsPerSecond / g_nDrivers));
        for (int i = 0; i < g_nDrivers; ++i)
            m_vecThreads.emplace_back(
                [this, i] { m_vecDrivers[i]->run(g_nClusterCores + i, m_window, m_bStop); });
        m_bConnected = true;
    }
    ~ClusterLoad() { stop(); }
    bool connected() const { return m_bConnected; }
    int roomsStarted() const
    {
        int n = 0;
        for (const auto& pDriver : m_vecDrivers) n += pDriver->roomsStarted();
        return n;
    }
    bool waitUntilStarted(int nRooms) const
    {
        const auto deadline = Clock::now() + kLongestStart;
        while (roomsStarted() < nRooms && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return roomsStarted() >= nRooms;
    }
    void openWindow(Clock::time_point start, Clock::time_point end)
    {
        m_window.nEnd = end.time_since_epoch().count();
        m_window.nStart = start.time_since_epoch().count();
    }
    void stop()
    {
        m_bStop = true;
        for (std::thread& thread : m_vecThreads) thread.join();
        m_vecThreads.clear();
    }
    const std::vector<std::unique_ptr<bench::Driver>>& drivers() const { return m_vecDrivers; }

private:
    std::vector<std::unique_ptr<bench::Driver>> m_vecDrivers;
    std::vector<std::thread> m_vecThreads;
    bench::Window m_window;
    std::atomic<bool> m_bStop{false};
    bool m_bConnected = false;
};

// CPU seconds of every process of the cluster and of the bench itself, and the seconds they
// waited for a core.
struct Times {
    std::map<pid_t, double> mapCpu, mapWaiting;
};

Times timesOf(const bench::LocalCluster& cluster)
{
    Times t;
    for (const bench::ClusterProcess& p : cluster.processes()) {
        t.mapCpu[p.nPid] = bench::treeCpuSecondsOf(p.nPid);
        t.mapWaiting[p.nPid] = bench::runQueueSecondsOf(p.nPid);
    }
    t.mapCpu[getpid()] = bench::cpuSecondsOf(getpid());
    return t;
}

// Cores busy over the window, per role: the sum and the busiest process of the role; and how
// long the role's processes were ready but found no core (the machine's other load), in cores.
void reportCpu(benchmark::State& state, const bench::LocalCluster& cluster, const Times& before,
               const Times& after, double fSeconds)
{
    std::map<std::string, double> mapSum, mapMax, mapWaiting;
    for (const bench::ClusterProcess& p : cluster.processes()) {
        const double fCores = (after.mapCpu.at(p.nPid) - before.mapCpu.at(p.nPid)) / fSeconds;
        mapSum[p.strRole] += fCores;
        mapMax[p.strRole] = std::max(mapMax[p.strRole], fCores);
        mapWaiting[p.strRole] +=
            (after.mapWaiting.at(p.nPid) - before.mapWaiting.at(p.nPid)) / fSeconds;
    }
    for (const auto& [strRole, fCores] : mapSum) state.counters["cpu_" + strRole] = fCores;
    for (const auto& [strRole, fCores] : mapWaiting) state.counters["no_core_" + strRole] = fCores;
    state.counters["cpu_worker_max"] = mapMax["worker"];
    state.counters["cpu_gateway_max"] = mapMax["gateway"];
    state.counters["cpu_drivers"] =
        (after.mapCpu.at(getpid()) - before.mapCpu.at(getpid())) / fSeconds;
}

std::vector<pid_t> loopPids(const bench::LocalCluster& cluster)
{
    std::vector<pid_t> vec;
    for (const char* role : {"gateway", "worker"})
        for (const bench::ClusterProcess& p : cluster.ofRole(role)) vec.push_back(p.nPid);
    return vec;
}

// How busy the gateways' and workers' event loops were: the busiest of each role and the
// workers' mean.
void reportLoops(benchmark::State& state, const bench::LocalCluster& cluster,
                 const std::map<pid_t, double>& loops)
{
    for (const char* role : {"gateway", "worker"}) {
        double fMax = 0, fSum = 0;
        const std::vector<bench::ClusterProcess> of = cluster.ofRole(role);
        for (const bench::ClusterProcess& p : of) {
            fMax = std::max(fMax, loops.at(p.nPid));
            fSum += loops.at(p.nPid);
        }
        state.counters[std::string("loop_busy_") + role + "_max"] = fMax;
        if (std::string(role) == "worker")
            state.counters["loop_busy_worker_mean"] = fSum / of.size();
    }
}

void reportConfiguration(benchmark::State& state, int nWorkers)
{
    state.counters["rooms"] = static_cast<double>(state.range(0));
    state.counters["workers"] = nWorkers;
    state.counters["cluster_cores"] = g_nClusterCores;
    state.counters["drivers"] = g_nDrivers;
}

// range(0) rooms playing on the cluster; null (the case skipped, with why) when a part failed.
std::unique_ptr<ClusterLoad> roomsPlaying(benchmark::State& state,
                                          const bench::LocalCluster& cluster, int nChatsPerSecond)
{
    const int nRooms = static_cast<int>(state.range(0));
    if (!cluster.ok()) {
        state.SkipWithError(cluster.why().c_str());
        return nullptr;
    }
    auto pLoad = std::make_unique<ClusterLoad>(cluster, nRooms, nChatsPerSecond);
    if (!pLoad->connected()) {
        state.SkipWithError("a player could not log in or connect");
        return nullptr;
    }
    if (!pLoad->waitUntilStarted(nRooms)) {
        state.SkipWithError("not every room started within 60 s");
        return nullptr;
    }
    return pLoad;
}

void BM_ClusterRounds(benchmark::State& state)
{
    const int nRooms = static_cast<int>(state.range(0));
    const int nWorkers = static_cast<int>(state.range(1));
    bench::LocalCluster cluster(nWorkers, clusterCores(), kServerOptions);
    const std::unique_ptr<ClusterLoad> pLoad =
        roomsPlaying(state, cluster, g_nChatsPerSecond ? g_nChatsPerSecond : nRooms);
    if (!pLoad) return;
    ClusterLoad& load = *pLoad;
    const auto windowStart = Clock::now() + kWarmUp;
    const auto windowEnd = windowStart + g_window;
    load.openWindow(windowStart, windowEnd);
    Times before, after;
    std::map<pid_t, double> loops;
    long long nRedisCommands = 0;
    bench::LoopSampler sampler;
    for (auto _ : state) {
        std::this_thread::sleep_until(windowStart);
        before = timesOf(cluster);
        nRedisCommands = cluster.redisCommands();
        sampler.start(loopPids(cluster));
        std::this_thread::sleep_until(windowEnd);
        loops = sampler.stop();
        after = timesOf(cluster);
        nRedisCommands = cluster.redisCommands() - nRedisCommands;
        std::this_thread::sleep_until(windowEnd + std::chrono::milliseconds(500)); // late answers
    }
    load.stop();
    std::vector<double> latencies;
    int nRounds = 0;
    size_t nSent = 0;
    for (const auto& pDriver : load.drivers()) {
        latencies.insert(latencies.end(), pDriver->latencies().begin(), pDriver->latencies().end());
        nRounds += pDriver->roundsInWindow();
        nSent += pDriver->chatsSent();
    }
    std::sort(latencies.begin(), latencies.end());
    const double fWindow = std::chrono::duration<double>(g_window).count();
    reportConfiguration(state, nWorkers);
    state.counters["rounds_per_s"] = nRounds / fWindow;
    state.counters["p50_ms"] = bench::quantile(latencies, 0.50);
    state.counters["p99_ms"] = bench::quantile(latencies, 0.99);
    state.counters["chats_per_s"] = static_cast<double>(nSent) / fWindow;
    state.counters["answered"] =
        static_cast<double>(latencies.size()) / static_cast<double>(std::max<size_t>(nSent, 1));
    reportCpu(state, cluster, before, after, fWindow);
    // What a round costs the workers, whatever share of the cores they got.
    state.counters["rounds_per_worker_cpu_s"] =
        nRounds / std::max(state.counters["cpu_worker"].value * fWindow, 1e-9);
    reportLoops(state, cluster, loops);
    state.counters["redis_commands_per_round"] =
        static_cast<double>(nRedisCommands) / std::max(nRounds, 1);
}

// From the kill to the first move each watched room (the killed worker's) showed its player
// after the re-entry snapshot (the other worker's), in ms, sorted.
std::vector<double> recoveryTimes(const ClusterLoad& load, Clock::time_point killed)
{
    std::vector<double> vecMs;
    for (const auto& pDriver : load.drivers())
        for (const bench::Recovery& r : pDriver->recoveries())
            if (r.firstMove != Clock::time_point::max())
                vecMs.push_back(
                    std::chrono::duration<double, std::milli>(r.firstMove - killed).count());
    std::sort(vecMs.begin(), vecMs.end());
    return vecMs;
}

// The worker holding the most of the rooms.
pid_t busiestOwner(const std::map<int, pid_t>& owners)
{
    std::map<pid_t, int> mapCount;
    for (const auto& [nRoom, nPid] : owners) ++mapCount[nPid];
    pid_t nBest = 0;
    for (const auto& [nPid, nCount] : mapCount)
        if (!nBest || nCount > mapCount[nBest]) nBest = nPid;
    return nBest;
}

std::vector<int> roomsOf(const ClusterLoad& load)
{
    std::vector<int> vec;
    for (const auto& pDriver : load.drivers())
        for (int nRoom : pDriver->roomIds()) vec.push_back(nRoom);
    return vec;
}

void BM_WorkerKill(benchmark::State& state)
{
    const int nWorkers = static_cast<int>(state.range(1));
    bench::LocalCluster cluster(nWorkers, clusterCores(), kServerOptions);
    const std::unique_ptr<ClusterLoad> pLoad = roomsPlaying(state, cluster, 0);
    if (!pLoad) return;
    ClusterLoad& load = *pLoad;
    std::this_thread::sleep_for(kWarmUp);
    pid_t nKilled = 0;
    int nOfKilled = 0;
    Clock::time_point killed;
    for (auto _ : state) {
        const std::map<int, pid_t> owners = cluster.ownersOf(roomsOf(load));
        nKilled = busiestOwner(owners);
        if (!nKilled) break;
        std::set<int> setOfKilled;
        for (const auto& [nRoom, nPid] : owners)
            if (nPid == nKilled) setOfKilled.insert(nRoom);
        nOfKilled = static_cast<int>(setOfKilled.size());
        killed = Clock::now();
        for (const auto& pDriver : load.drivers()) pDriver->watchRecovery(killed, setOfKilled);
        kill(nKilled, SIGKILL);
        auto recovered = [&load] {
            int n = 0;
            for (const auto& pDriver : load.drivers()) n += pDriver->seatsRecovered();
            return n;
        };
        while (recovered() < nOfKilled && Clock::now() < killed + kLongestRecovery)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    load.stop();
    if (!nKilled) return state.SkipWithError("no room's lease in Redis names a worker");
    const std::vector<double> vecMs = recoveryTimes(load, killed);
    reportConfiguration(state, nWorkers);
    state.counters["rooms_of_killed"] = nOfKilled;
    state.counters["not_moved_in_20s"] = nOfKilled - static_cast<double>(vecMs.size());
    state.counters["kill_to_move_p50_ms"] = bench::quantile(vecMs, 0.50);
    state.counters["kill_to_move_p99_ms"] = bench::quantile(vecMs, 0.99);
    state.counters["kill_to_move_max_ms"] = vecMs.empty() ? 0.0 : vecMs.back();
}

} // namespace

int main(int argc, char** argv)
{
    bench::raiseFileLimit();
    const int nCores = static_cast<int>(std::thread::hardware_concurrency());
    // "--cluster-cores N": cores of nats, redis, PostgreSQL, the gateways and the workers.
    g_nClusterCores = bench::intOption(argc, argv, "cluster-cores", std::min(8, nCores - 2), 1, 64);
    // "--drivers N": load generator threads, each on a core of its own.
    g_nDrivers = bench::intOption(argc, argv, "drivers",
                                  std::clamp(nCores - g_nClusterCores - 1, 1, 4), 1, 16);
    g_nChatsPerSecond = bench::intOption(argc, argv, "chats-per-s", 0, 1, 100000);
    g_window = std::chrono::seconds(bench::intOption(argc, argv, "window-s", 10, 1, 3600));
    const std::vector<int> vecWorkers = bench::intList(argc, argv, "workers", 0);
    const int nKillWorkers = bench::intOption(argc, argv, "kill-workers", 2, 2, 16);
    bench::pinTo(0, {g_nClusterCores + g_nDrivers});
    for (int nRooms : bench::intList(argc, argv, "rooms", 400)) {
        for (int nWorkers : vecWorkers[0] ? vecWorkers : std::vector<int>{1, 2, 4})
            bench::registerOneShot("BM_ClusterRounds", BM_ClusterRounds, {nRooms, nWorkers});
        bench::registerOneShot("BM_WorkerKill", BM_WorkerKill, {nRooms, nKillWorkers});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

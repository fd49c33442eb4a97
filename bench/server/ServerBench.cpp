// The local server at full speed: bot-only rounds per second through the round driver, and the
// real tessaly-server as its own process, pinned to its own cores, with --rooms N rooms open and
// playing (1000 unless given; a list or the flag repeated runs each): rounds per second, the time
// from a request to its broadcast under an open-loop load driven from other cores, the server's
// CPU, and its memory per connection and per room.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "ImmediateScheduler.h"
#include "OneShot.h"
#include "RoomLoad.h"
#include "TestServer.h"

#include "core/JsonText.h"
#include "game/RoundContext.h"
#include "game/RoundDriver.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Three bot seats; every message is written out as the server would send it.
class BotTable : public server::RoundContext {
public:
    // All three seats are bots, with uids 1000 to 1002, so a round can play to its end without
    // input from outside.
    BotTable()
    {
        for (int i = 0; i < 3; ++i) {
            m_seats[i].nUid = 1000 + i;
            m_seats[i].bBot = true;
        }
    }
    int roomId() const override { return 123456; }
    server::Seat& seat(int index) override { return m_seats[index]; }
    void broadcast(const Json::Value& msg) override
    {
        // Serialised once but counted for three receivers: a message of 100 bytes adds 300.
        m_nBytes += 3 * server::JsonText::compact(msg).size();
    }
    void sendToSeat(int, const Json::Value& msg) override
    {
        m_nBytes += server::JsonText::compact(msg).size();
    }
    void resync(int) override {}
    // The result is counted as a broadcast like the rest. m_bOver then lets the benchmark tell a
    // finished round from a scheduler that merely ran out of work.
    void onRoundOver(const Json::Value& result) override
    {
        broadcast(result);
        m_bOver = true;
    }
    bool m_bOver = false;
    size_t m_nBytes = 0;

private:
    std::array<server::Seat, 3> m_seats;
};

// One iteration is one whole round on a fresh table, scheduler and driver, so only the seed and
// the byte total carry over, and building the objects is part of the time.
void BM_BotOnlyRounds(benchmark::State& state)
{
    uint64_t seed = 1;
    size_t bytes = 0;
    for (auto _ : state) {
        BotTable table;
        ImmediateScheduler scheduler;
        server::RoundDriver::Config cfg;
        cfg.nBotDelayMs = 0;
        cfg.nSeed = seed++;
        // The seed has already been raised here: round one plays seed 1 with banker seat 2, round
        // two seed 2 with seat 0, so the banker moves round the table.
        cfg.nBankerSeat = static_cast<int>(seed % 3);
        server::RoundDriver round(table, scheduler, cfg);
        round.start();
        scheduler.drain();
        if (!table.m_bOver) state.SkipWithError("a bot round did not finish");
        bytes += table.m_nBytes;
    }
    state.counters["rounds_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_round"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BotOnlyRounds)->Unit(benchmark::kMicrosecond);

using bench::Clock;

// The server's cores and the drivers' cores never overlap: the server on cores 0 to
// g_nServerCores - 1 (two, or one per room loop and one for the main loop with
// --server-threads), driver i on the core after them + i, the bench's main thread on the core
// after the drivers'.
int g_nServerCores = 2;
int g_nFirstDriverCore = 2;
// --drivers N. Eight keep the generator out of the figures (with four its own delays reach
// the p99 at 1000 rooms); fewer on a smaller machine, leaving the server's cores and one.
int g_nDrivers = 0;
constexpr int kChatsPerSecond = 2000;             // the open-loop load, spread over every room
constexpr auto kWarmUp = std::chrono::seconds(1); // after every room has started
constexpr auto kLongestStart = std::chrono::seconds(120); // for all rooms to start
std::chrono::seconds g_window(10); // --window-s N: how long the figures are taken

// A free loopback port (closed again; the server binds it a moment later).
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof addr;
    // The port is still 0 here, which asks the kernel to pick a free one; getsockname then reads
    // which it was.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLength);
    close(fd);
    return ntohs(addr.sin_port);
}

constexpr int kAnyConnectionsPerAddress = 1000000; // above any cap: the cap decides

// build/bin/tessaly-server in a process of its own on a fresh data directory; stopped with
// SIGTERM and the directory removed when destroyed.
class ServerProcess {
public:
    // nThreads > 0: the server's --threads.
    explicit ServerProcess(int nThreads) : m_nGamePort(freePort()), m_nHttpPort(freePort())
    {
        char pattern[] = "/tmp/tessaly-bench-server-XXXXXX";
        m_strDataDir = mkdtemp(pattern);
        // Every bench player connects from 127.0.0.1: the per-address share of the connection
        // cap (a quarter, against one peer taking every slot) would turn away the rooms beyond
        // it. The cap itself stays.
        std::ofstream(m_strDataDir + "/settings.json")
            << "{\"max_connections_per_address\": " << kAnyConnectionsPerAddress << "}\n";
        // TESSALY_BENCH_SERVER: another build's server (the "before" of a comparison).
        const char* pServer = std::getenv("TESSALY_BENCH_SERVER");
        std::vector<std::string> vecArgs = {pServer ? pServer : TESSALY_SERVER_PATH,
                                            "--bind",
                                            "127.0.0.1",
                                            "--port",
                                            std::to_string(m_nGamePort),
                                            "--http-port",
                                            std::to_string(m_nHttpPort),
                                            "--https-port",
                                            std::to_string(freePort()),
                                            "--data",
                                            m_strDataDir,
                                            "--seed",
                                            "12345",
                                            "--bot-delay-ms",
                                            "0",
                                            "--fill-bots-after-s",
                                            "0",
                                            "--start-tickets",
                                            "1000",
                                            "--log-level",
                                            "error"};
        if (nThreads > 0) vecArgs.insert(vecArgs.end(), {"--threads", std::to_string(nThreads)});
        m_nPid = fork();
        if (m_nPid == 0) {
            std::vector<char*> vecArgv;
            for (const std::string& strArg : vecArgs)
                vecArgv.push_back(const_cast<char*>(strArg.c_str()));
            vecArgv.push_back(nullptr);
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int nCore = 0; nCore < g_nServerCores; ++nCore) CPU_SET(nCore, &set);
            sched_setaffinity(0, sizeof set, &set);
            execv(vecArgv[0], vecArgv.data());
            _exit(127);
        }
    }
    ~ServerProcess()
    {
        if (m_nPid > 0) {
            kill(m_nPid, SIGTERM);
            waitpid(m_nPid, nullptr, 0);
        }
        std::filesystem::remove_all(m_strDataDir);
    }
    // Logs in a first guest once the API answers; false when it never did.
    bool waitUntilReady()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            if (TestServer::guestLoginAt(httpBase(), "bench-ready") > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string httpBase() const { return "http://127.0.0.1:" + std::to_string(m_nHttpPort); }
    int gamePort() const { return m_nGamePort; }
    pid_t pid() const { return m_nPid; }

private:
    int m_nGamePort;
    int m_nHttpPort;
    std::string m_strDataDir;
    pid_t m_nPid = -1;
};

// Connected and checked-in humans, one per room to come.
std::vector<bench::Seated> connectPlayers(ServerProcess& server, int nPlayers)
{
    std::vector<bench::Seated> seated;
    for (int i = 0; i < nPlayers; ++i)
        seated.push_back(bench::connectPlayer(server.httpBase(), server.gamePort(),
                                              "bench-" + std::to_string(i)));
    return seated;
}

// Lets the server take in what was sent, then its resident memory.
long settledResidentKiB(const ServerProcess& server)
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return bench::residentKiBOf(server.pid());
}

void BM_RequestToBroadcast(benchmark::State& state)
{
    bench::raiseFileLimit();
    bench::pinTo(0, {g_nFirstDriverCore + g_nDrivers});
    const int nThreads = static_cast<int>(state.range(1));
    ServerProcess server(nThreads);
    if (!server.waitUntilReady()) {
        state.SkipWithError("tessaly-server did not start");
        return;
    }
    const int nRooms = static_cast<int>(state.range(0));
    const long nIdleKiB = settledResidentKiB(server);
    std::vector<bench::Seated> seated = connectPlayers(server, nRooms);
    const long nConnectedKiB = settledResidentKiB(server);
    for (bench::Seated& s : seated) openRoom(s);
    const int kDrivers = g_nDrivers;
    std::vector<std::vector<bench::Seated>> vecShares(kDrivers);
    for (size_t i = 0; i < seated.size(); ++i)
        vecShares[i % kDrivers].push_back(std::move(seated[i]));
    std::vector<std::unique_ptr<bench::Driver>> vecDrivers;
    for (auto& share : vecShares)
        vecDrivers.push_back(
            std::make_unique<bench::Driver>(std::move(share), kChatsPerSecond / kDrivers));
    std::atomic<bool> stop{false};
    bench::Window window;
    double fCpuAtStart = 0;
    long nKiBAtStart = 0;
    std::vector<std::thread> vecThreads;
    for (int i = 0; i < kDrivers; ++i)
        vecThreads.emplace_back(
            [&, i] { vecDrivers[i]->run(g_nFirstDriverCore + i, window, stop); });
    const auto startedBy = Clock::now() + kLongestStart;
    auto roomsStarted = [&vecDrivers] {
        int n = 0;
        for (const auto& pDriver : vecDrivers) n += pDriver->roomsStarted();
        return n;
    };
    while (roomsStarted() < nRooms && Clock::now() < startedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto windowStart = Clock::now() + kWarmUp;
    const auto windowEnd = windowStart + g_window;
    window.nEnd = windowEnd.time_since_epoch().count();
    window.nStart = windowStart.time_since_epoch().count();
    for (auto _ : state) {
        std::this_thread::sleep_until(windowStart);
        fCpuAtStart = bench::cpuSecondsOf(server.pid());
        nKiBAtStart = bench::residentKiBOf(server.pid());
        std::this_thread::sleep_until(windowEnd);
        state.counters["server_cpu_cores"] = (bench::cpuSecondsOf(server.pid()) - fCpuAtStart) /
            std::chrono::duration<double>(g_window).count();
        state.counters["rss_growth_kib"] =
            static_cast<double>(bench::residentKiBOf(server.pid()) - nKiBAtStart);
        std::this_thread::sleep_until(windowEnd + std::chrono::milliseconds(500)); // late answers
    }
    stop = true;
    for (std::thread& thread : vecThreads) thread.join();
    std::vector<double> latencies;
    int nRounds = 0;
    size_t nSent = 0;
    double fDriverCpu = 0, fBusiestDriverCpu = 0;
    for (const auto& pDriver : vecDrivers) {
        latencies.insert(latencies.end(), pDriver->latencies().begin(), pDriver->latencies().end());
        nRounds += pDriver->roundsInWindow();
        nSent += pDriver->chatsSent();
        fDriverCpu += pDriver->cpuSecondsInWindow();
        fBusiestDriverCpu = std::max(fBusiestDriverCpu, pDriver->cpuSecondsInWindow());
    }
    std::sort(latencies.begin(), latencies.end());
    const double fWindow = std::chrono::duration<double>(g_window).count();
    state.counters["p50_ms"] = bench::quantile(latencies, 0.50);
    state.counters["p99_ms"] = bench::quantile(latencies, 0.99);
    state.counters["rooms"] = static_cast<double>(state.range(0));
    state.counters["chats_per_s"] = static_cast<double>(nSent) / fWindow;
    state.counters["answered"] =
        static_cast<double>(latencies.size()) / static_cast<double>(std::max<size_t>(nSent, 1));
    state.counters["rounds_per_s"] = nRounds / fWindow;
    state.counters["drivers"] = kDrivers;
    // The load generator's own CPU: a driver near 1 core is the limit, not the server.
    state.counters["drivers_cpu_cores"] = fDriverCpu / fWindow;
    state.counters["busiest_driver_cpu"] = fBusiestDriverCpu / fWindow;
    state.counters["server_threads"] = std::max(1, nThreads);
    state.counters["server_cores_pinned"] = g_nServerCores;
    state.counters["rooms_started"] = roomsStarted();
    state.counters["kib_per_connection"] =
        static_cast<double>(nConnectedKiB - nIdleKiB) / static_cast<double>(nRooms);
    state.counters["kib_per_room"] =
        static_cast<double>(nKiBAtStart - nConnectedKiB) / static_cast<double>(nRooms);
}

} // namespace

int main(int argc, char** argv)
{
    // "--server-threads N" (a comma list, or repeated): the server's room loops, each measured;
    // without it the server runs with its default.
    std::vector<int> vecThreads = bench::intList(argc, argv, "server-threads", 0);
    for (int nThreads : vecThreads) g_nServerCores = std::max(g_nServerCores, nThreads + 1);
    g_nFirstDriverCore = g_nServerCores;
    const int nCores = static_cast<int>(std::thread::hardware_concurrency());
    g_nDrivers = std::clamp(nCores - g_nServerCores - 1, 1, 8);
    // "--drivers N": load generator threads, each on a core of its own.
    for (const std::string& strValue : bench::takeOption(argc, argv, "drivers"))
        g_nDrivers = std::clamp(std::stoi(strValue), 1, 12);
    for (const std::string& strValue : bench::takeOption(argc, argv, "window-s"))
        g_window = std::chrono::seconds(std::clamp(std::stoi(strValue), 1, 3600));
    for (int nRooms : bench::intList(argc, argv, "rooms", 1000))
        for (int nThreads : vecThreads)
            bench::registerOneShot("BM_RequestToBroadcast", BM_RequestToBroadcast,
                                   {nRooms, nThreads});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

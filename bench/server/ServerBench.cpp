// The local server at full speed: bot-only rounds per second through the round driver, and the
// real tessaly-server as its own process, pinned to its own cores, with --rooms N rooms open and
// playing (1000 unless given; a list or the flag repeated runs each): rounds per second, the time
// from a request to its broadcast under an open-loop load driven from other cores, the server's
// CPU, and its memory per connection and per room.
#include "ImmediateScheduler.h"
#include "ScriptedPlayer.h"
#include "TestServer.h"
#include "WireClient.h"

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
#include <ctime>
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
        m_nBytes += 3 * server::JsonText::compact(msg).size();
    }
    void sendToSeat(int, const Json::Value& msg) override
    {
        m_nBytes += server::JsonText::compact(msg).size();
    }
    void resync(int) override {}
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

void raiseFileLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

using Clock = std::chrono::steady_clock;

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

void pinTo(pid_t nPid, std::initializer_list<int> cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int nCore : cores) CPU_SET(nCore, &set);
    sched_setaffinity(nPid, sizeof set, &set);
}

// CPU seconds the process has used, all its threads together.
double cpuSecondsOf(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/stat");
    std::string strLine;
    std::getline(in, strLine);
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 2));
    std::string strField;
    unsigned long long nTicks = 0;
    for (int i = 1; i <= 13 && fields >> strField; ++i)
        if (i >= 12) nTicks += std::stoull(strField);
    return static_cast<double>(nTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds the calling thread has used.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Resident memory of the process in KiB.
long residentKiBOf(pid_t nPid)
{
    std::ifstream in("/proc/" + std::to_string(nPid) + "/status");
    std::string strLine;
    while (std::getline(in, strLine))
        if (strLine.rfind("VmRSS:", 0) == 0) return std::stol(strLine.substr(6));
    return 0;
}

// A free loopback port (closed again; the server binds it a moment later).
int freePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof addr;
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
            if (guestLogin("bench-ready") > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A guest login; its session key is kept for the create requests.
    int guestLogin(const std::string& strUdid)
    {
        std::string strKey;
        const int nUid = TestServer::guestLoginAt("http://127.0.0.1:" + std::to_string(m_nHttpPort),
                                                  strUdid, &strKey);
        if (nUid > 0) m_mapKeys[nUid] = strKey;
        return nUid;
    }
    std::string keyOf(int nUid) const
    {
        auto it = m_mapKeys.find(nUid);
        return it == m_mapKeys.end() ? std::string() : it->second;
    }
    int gamePort() const { return m_nGamePort; }
    pid_t pid() const { return m_nPid; }

private:
    std::map<int, std::string> m_mapKeys;
    int m_nGamePort;
    int m_nHttpPort;
    std::string m_strDataDir;
    pid_t m_nPid = -1;
};

struct Seated {
    std::unique_ptr<WireClient> pClient;
    std::unique_ptr<ScriptedPlayer> pScript;
    int nUid = 0;
    int nRoomId = 0;
    std::string strKey;
};

// Connected and checked-in humans, one per room to come.
std::vector<Seated> connectPlayers(ServerProcess& server, int nPlayers)
{
    std::vector<Seated> seated;
    for (int i = 0; i < nPlayers; ++i) {
        Seated s;
        s.pClient = std::make_unique<WireClient>();
        s.nUid = server.guestLogin("bench-" + std::to_string(i));
        s.pClient->connect(server.gamePort());
        Json::Value checkIn = request(TcpCmd::REQ_CHECK_IN, s.nUid);
        checkIn["skey"] = server.keyOf(s.nUid);
        s.pClient->send(checkIn);
        s.strKey = server.keyOf(s.nUid);
        seated.push_back(std::move(s));
    }
    return seated;
}

// Each player creates a room that bots join; its players keep playing.
void openRoom(Seated& s, const std::string& strKey)
{
    s.pClient->inbox().clear();
    s.pScript = std::make_unique<ScriptedPlayer>(*s.pClient, s.nUid);
    s.nRoomId = 0;
    Json::Value create = request(TcpCmd::REQ_CREATE_ROOM, s.nUid);
    create["skey"] = strKey;
    create["board_choose"] = 16;
    create["game_type"] = 1;
    s.pClient->send(create);
}

// One driver thread's rooms: it plays them and, inside the window, sends chats on a fixed
// schedule whatever the answers do; a chat's time runs from its planned send time, so a late
// driver or server makes the figure worse instead of thinning the load.
// The measuring window, set by the bench's main thread once every room plays.
struct Window {
    std::atomic<Clock::rep> nStart{Clock::time_point::max().time_since_epoch().count()};
    std::atomic<Clock::rep> nEnd{Clock::time_point::max().time_since_epoch().count()};

    static Clock::time_point at(const std::atomic<Clock::rep>& n)
    {
        return Clock::time_point(Clock::duration(n.load()));
    }
};

class Driver {
public:
    Driver(std::vector<Seated> vecSeated, int nChatsPerSecond)
        : m_vecSeated(std::move(vecSeated)),
          m_gap(std::chrono::nanoseconds(1000000000 / nChatsPerSecond))
    {
    }
    void run(int nCore, const Window& window, const std::atomic<bool>& stop)
    {
        pinTo(0, {nCore});
        std::vector<pollfd> vecFds(m_vecSeated.size());
        for (size_t i = 0; i < m_vecSeated.size(); ++i)
            vecFds[i] = {m_vecSeated[i].pClient->fd(), POLLIN, 0};
        std::vector<bool> vecStarted(m_vecSeated.size());
        Clock::time_point nextChat = Clock::time_point::max();
        int nRoundsAtStart = -1;
        while (!stop) {
            const auto now = Clock::now();
            const auto windowStart = Window::at(window.nStart);
            const auto windowEnd = Window::at(window.nEnd);
            if (nextChat == Clock::time_point::max()) nextChat = windowStart;
            if (nRoundsAtStart < 0 && now >= windowStart) {
                nRoundsAtStart = roundsEnded();
                m_fCpuAtStart = threadCpuSeconds();
            }
            if (now >= windowEnd && m_nRoundsInWindow < 0) {
                m_nRoundsInWindow = roundsEnded() - nRoundsAtStart;
                m_fCpuInWindow = threadCpuSeconds() - m_fCpuAtStart;
            }
            while (nextChat < windowEnd && nextChat <= now) {
                sendChat(nextChat);
                nextChat += m_gap;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextChat - now);
            const int nTimeoutMs = static_cast<int>(std::clamp<long>(wait.count(), 0, 10));
            if (poll(vecFds.data(), vecFds.size(), nTimeoutMs) <= 0) continue;
            for (size_t i = 0; i < vecFds.size(); ++i) {
                if (!(vecFds[i].revents & POLLIN)) continue;
                readSeat(m_vecSeated[i]);
                if (!vecStarted[i] && m_vecSeated[i].pScript->roundsStarted() > 0) {
                    vecStarted[i] = true;
                    ++m_nRoomsStarted;
                }
            }
        }
    }
    int roomsStarted() const { return m_nRoomsStarted; }
    const std::vector<double>& latencies() const { return m_vecLatencyMs; }
    int roundsInWindow() const { return std::max(m_nRoundsInWindow, 0); }
    double cpuSecondsInWindow() const { return m_fCpuInWindow; } // of its own core
    size_t chatsSent() const { return m_vecPlanned.size(); }

private:
    void sendChat(Clock::time_point planned)
    {
        Seated& s = m_vecSeated[m_vecPlanned.size() % m_vecSeated.size()];
        if (!s.nRoomId) s.nRoomId = s.pScript->roomId();
        Json::Value chat = request(TcpCmd::REQ_CHAT, s.nUid, s.nRoomId);
        chat["type"] = 1;
        chat["tag"] = static_cast<int>(m_vecPlanned.size());
        chat["message"] = "";
        m_vecPlanned.push_back(planned);
        s.pClient->send(chat);
    }
    // Chat broadcasts of this driver's own chats are timed and taken out; the script plays the rest.
    void readSeat(Seated& s)
    {
        s.pClient->pump(0);
        std::deque<Json::Value>& inbox = s.pClient->inbox();
        const auto now = Clock::now();
        for (auto it = inbox.begin(); it != inbox.end();) {
            const int nTag = (*it)["tag"].asInt();
            if ((*it)["cmd"].asInt() == TcpCmd::SRV_NORMAL_CHAT && (*it)["uid"].asInt() == s.nUid &&
                nTag >= 0 && static_cast<size_t>(nTag) < m_vecPlanned.size()) {
                m_vecLatencyMs.push_back(
                    std::chrono::duration<double, std::milli>(now - m_vecPlanned[nTag]).count());
                it = inbox.erase(it);
            } else {
                ++it;
            }
        }
        s.pScript->step(0);
        // A room that played its last round is followed by a new one: the load never thins.
        if (s.pScript->finished()) {
            m_nRoundsOfEndedRooms += s.pScript->roundsEnded();
            openRoom(s, s.strKey);
        }
    }
    int roundsEnded() const
    {
        int n = m_nRoundsOfEndedRooms;
        for (const Seated& s : m_vecSeated) n += s.pScript->roundsEnded();
        return n;
    }

    std::vector<Seated> m_vecSeated;
    std::chrono::nanoseconds m_gap;
    std::vector<Clock::time_point> m_vecPlanned; // by tag
    std::vector<double> m_vecLatencyMs;
    int m_nRoundsInWindow = -1;
    double m_fCpuAtStart = 0;
    double m_fCpuInWindow = 0;
    int m_nRoundsOfEndedRooms = 0;
    std::atomic<int> m_nRoomsStarted{0};
};

// Lets the server take in what was sent, then its resident memory.
long settledResidentKiB(const ServerProcess& server)
{
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return residentKiBOf(server.pid());
}

void BM_RequestToBroadcast(benchmark::State& state)
{
    raiseFileLimit();
    pinTo(0, {g_nFirstDriverCore + g_nDrivers});
    const int nThreads = static_cast<int>(state.range(1));
    ServerProcess server(nThreads);
    if (!server.waitUntilReady()) {
        state.SkipWithError("tessaly-server did not start");
        return;
    }
    const int nRooms = static_cast<int>(state.range(0));
    const long nIdleKiB = settledResidentKiB(server);
    std::vector<Seated> seated = connectPlayers(server, nRooms);
    const long nConnectedKiB = settledResidentKiB(server);
    for (Seated& s : seated) openRoom(s, s.strKey);
    const int kDrivers = g_nDrivers;
    std::vector<std::vector<Seated>> vecShares(kDrivers);
    for (size_t i = 0; i < seated.size(); ++i)
        vecShares[i % kDrivers].push_back(std::move(seated[i]));
    std::vector<std::unique_ptr<Driver>> vecDrivers;
    for (auto& share : vecShares)
        vecDrivers.push_back(
            std::make_unique<Driver>(std::move(share), kChatsPerSecond / kDrivers));
    std::atomic<bool> stop{false};
    Window window;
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
        fCpuAtStart = cpuSecondsOf(server.pid());
        nKiBAtStart = residentKiBOf(server.pid());
        std::this_thread::sleep_until(windowEnd);
        state.counters["server_cpu_cores"] = (cpuSecondsOf(server.pid()) - fCpuAtStart) /
            std::chrono::duration<double>(g_window).count();
        state.counters["rss_growth_kib"] =
            static_cast<double>(residentKiBOf(server.pid()) - nKiBAtStart);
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
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    const double fWindow = std::chrono::duration<double>(g_window).count();
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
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

// Takes "--NAME V" or "--NAME=V" out of the arguments; the values in their order.
std::vector<std::string> takeOption(int& argc, char** argv, const std::string& strName)
{
    std::vector<std::string> vec;
    const std::string strFlag = "--" + strName;
    int nKept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == strFlag && i + 1 < argc)
            vec.push_back(argv[++i]);
        else if (strArg.rfind(strFlag + "=", 0) == 0)
            vec.push_back(strArg.substr(strFlag.size() + 1));
        else
            argv[nKept++] = argv[i];
    }
    argc = nKept;
    return vec;
}

// "--NAME N" (a comma list, or repeated), e.g. the room counts to measure; fallback alone
// when not given.
std::vector<int> intList(int& argc, char** argv, const std::string& strName, int fallback)
{
    std::vector<int> vec;
    for (const std::string& strValue : takeOption(argc, argv, strName)) {
        std::istringstream list(strValue);
        for (std::string strItem; std::getline(list, strItem, ',');)
            vec.push_back(std::stoi(strItem));
    }
    if (vec.empty()) vec.push_back(fallback);
    return vec;
}

} // namespace

int main(int argc, char** argv)
{
    // "--server-threads N" (a comma list, or repeated): the server's room loops, each measured;
    // without it the server runs with its default.
    std::vector<int> vecThreads = intList(argc, argv, "server-threads", 0);
    for (int nThreads : vecThreads) g_nServerCores = std::max(g_nServerCores, nThreads + 1);
    g_nFirstDriverCore = g_nServerCores;
    const int nCores = static_cast<int>(std::thread::hardware_concurrency());
    g_nDrivers = std::clamp(nCores - g_nServerCores - 1, 1, 8);
    // "--drivers N": load generator threads, each on a core of its own.
    for (const std::string& strValue : takeOption(argc, argv, "drivers"))
        g_nDrivers = std::clamp(std::stoi(strValue), 1, 12);
    for (const std::string& strValue : takeOption(argc, argv, "window-s"))
        g_window = std::chrono::seconds(std::clamp(std::stoi(strValue), 1, 3600));
    for (int nRooms : intList(argc, argv, "rooms", 1000))
        for (int nThreads : vecThreads)
            benchmark::RegisterBenchmark("BM_RequestToBroadcast", BM_RequestToBroadcast)
                ->Args({nRooms, nThreads})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

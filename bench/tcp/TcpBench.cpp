// The game-server connection's figures: receive-path cost against jsoncpp alone, the latency
// from a server write to the receiver on a 60-fps main thread, and what an idle connection
// costs. The server runs in a child process, so only the client's threads are measured; the
// main thread runs frames at 60 fps as the app does and never spins. The program runs its
// benchmarks twice: without file logging, then again (in a fresh process) with "OpenLog" true,
// as the product ships, and ends with the receive path's two goal lines. Run:
// build/bench/tcp_bench
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <event2/buffer.h>
#include <json/reader.h>

#include "ScriptedGameServer.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpFrameReader.h"
#include "Tcp/TcpFrameSink.h"
#include "Tcp/TcpMsgReceiver.h"
#include "TcpBenchMessages.h"
#include "Utility/LogUtility.h"
#include "engine/scene/Director.h"
#include "wire/TcpFrame.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBatchCycles = 1000;      // traffic-mix cycles per receive-path batch
constexpr int kLatencySamples = 5000;   // time-stamped discards for the latency figures
constexpr int kLatencyGapMicros = 1900; // between them; no multiple of the frame
constexpr auto kFrame = std::chrono::microseconds(16667);

// ---- the server process ---------------------------------------------------------------

// Commands from the bench to the server process, one byte each.
constexpr char kSendBatch = 'b';
constexpr char kSendLatencyProbes = 'l';

std::string encodeMix(int nCycles)
{
    std::string strBytes;
    const std::vector<std::string> vecMix = trafficMix();
    for (int i = 0; i < nCycles; ++i) {
        for (const std::string& strText : vecMix) {
            TcpFrame::appendFrame(strText, strBytes);
        }
    }
    return strBytes;
}

// Answers heartbeats, as a live server does, and sends what the bench asks for until the
// command pipe closes.
void serveCommands(int nPortFd, int nCommandFd)
{
    ScriptedGameServer server;
    server.setFrameHandler([](ScriptedGameServer& self, const std::string& strPayload) {
        if (strPayload.find("\"cmd\" : 1") != std::string::npos) {
            self.sendFrame("{\"cmd\":1}");
        }
    });
    const int nPort = server.getPort();
    (void)!::write(nPortFd, &nPort, sizeof nPort);
    const std::string strBatch = encodeMix(kBatchCycles);
    for (char cCommand = 0; ::read(nCommandFd, &cCommand, 1) == 1;) {
        if (cCommand == kSendBatch) {
            server.sendRaw(strBatch);
            continue;
        }
        auto next = Clock::now();
        for (int i = 0; i < kLatencySamples; ++i) {
            const auto nNow = Clock::now().time_since_epoch().count();
            server.sendFrame("{\"cmd\":2005,\"t\":" + std::to_string(nNow) + "}");
            next += std::chrono::microseconds(kLatencyGapMicros);
            std::this_thread::sleep_until(next);
        }
    }
}

// Forked before the bench starts a thread of its own.
class ServerProcess {
public:
    ServerProcess()
    {
        int portPipe[2], commandPipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(commandPipe) != 0) {
            return;
        }
        m_nPid = ::fork();
        if (m_nPid == 0) {
            ::close(commandPipe[1]);
            serveCommands(portPipe[1], commandPipe[0]);
            ::_exit(0);
        }
        ::close(commandPipe[0]);
        ::close(portPipe[1]);
        m_nCommandFd = commandPipe[1];
        (void)!::read(portPipe[0], &m_nPort, sizeof m_nPort);
        ::close(portPipe[0]);
    }
    ~ServerProcess()
    {
        ::close(m_nCommandFd);
        if (m_nPid > 0) {
            ::waitpid(m_nPid, nullptr, 0);
        }
    }
    int getPort() const { return m_nPort; }
    void command(char cCommand) const { (void)!::write(m_nCommandFd, &cCommand, 1); }

private:
    pid_t m_nPid = -1;
    int m_nCommandFd = -1;
    int m_nPort = -1;
};

ServerProcess* s_pServer = nullptr;

// ---- the client side ------------------------------------------------------------------

double percentile(std::vector<double> vecValues, double fShare)
{
    std::sort(vecValues.begin(), vecValues.end());
    return vecValues[static_cast<std::size_t>(fShare * static_cast<double>(vecValues.size() - 1))];
}

class CountingReceiver : public TcpMsgReceiver, public TcpEventCB {
public:
    bool onNewMessageReceive(Json::Value& message) override
    {
        ++m_nMessages;
        if (message.isMember("t")) {
            const auto nNow = Clock::now().time_since_epoch().count();
            m_vecLatencyMs.push_back(static_cast<double>(nNow - message["t"].asInt64()) / 1e6);
        }
        return true;
    }
    void onTcpConnected() override { m_bConnected = true; }
    void onTcpClosed() override { m_bConnected = false; }

    long m_nMessages = 0;
    bool m_bConnected = false;
    std::vector<double> m_vecLatencyMs;
};

// One connected client for the whole run, as the app keeps one; frames at 60 fps.
class Connection {
public:
    explicit Connection(int nPort)
    {
        m_pClient = TcpClient::create();
        m_pClient->retain();
        m_pClient->setTcpEventCB(&m_receiver);
        m_pClient->setMsgListener(&m_receiver);
        m_pClient->init("127.0.0.1", nPort, 7);
        runFramesUntil([this] { return m_receiver.m_bConnected; });
    }
    ~Connection()
    {
        m_pClient->release();
        engine::Director::getInstance()->reset();
    }
    template <typename Predicate>
    void runFramesUntil(Predicate done)
    {
        auto next = Clock::now();
        while (!done()) {
            engine::Director::getInstance()->mainLoop();
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
    }
    CountingReceiver m_receiver;

private:
    TcpClient* m_pClient = nullptr;
};

std::unique_ptr<Connection> s_pConnection;

Connection& connection()
{
    if (!s_pConnection) {
        s_pConnection = std::make_unique<Connection>(s_pServer->getPort());
    }
    return *s_pConnection;
}

long dispatchedPerCycle()
{
    long n = 0;
    for (const std::string& strText : trafficMix()) {
        n += strText == "{\"cmd\":1}" ? 0 : 1;
    }
    return n;
}

// Every thread of this process, user and system time: the client's three and the main thread.
// Both sides of the receive-path ratio are timed with it; while jsoncpp runs alone the client's
// threads sleep.
double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// jsoncpp alone on the mix, nCycles times, with the read procedure's parse call, each message
// into a fresh value that is destroyed; CPU seconds.
double parseMixSeconds(const std::vector<std::string>& vecMix, int nCycles)
{
    Json::Reader reader; // reused, as the read procedure does
    const double fStart = processCpuSeconds();
    for (int i = 0; i < nCycles; ++i) {
        for (const std::string& strText : vecMix) {
            Json::Value value;
            benchmark::DoNotOptimize(
                reader.parse(strText.data(), strText.data() + strText.size(), value, false));
        }
    }
    return processCpuSeconds() - fStart;
}

void BM_JsonParseOnly(benchmark::State& state)
{
    const std::vector<std::string> vecMix = trafficMix();
    for (auto _ : state) {
        parseMixSeconds(vecMix, 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vecMix.size()));
}

// jsoncpp alone again, but each value outlives the parse of the next ones as the path's values
// outlive theirs until the next 60-fps frame: a frame's worth of messages at the path's rate
// (about 370) is parsed before they are destroyed. Not the ratio's yardstick, which destroys at
// once; this shows what the values' lifetime alone costs (their memory leaves the caches).
void BM_JsonParseHeldForAFrame(benchmark::State& state)
{
    constexpr int kCyclesPerFrame = 34;
    const std::vector<std::string> vecMix = trafficMix();
    Json::Reader reader;
    std::vector<std::unique_ptr<Json::Value>> vecHeld;
    for (auto _ : state) {
        for (int i = 0; i < kCyclesPerFrame; ++i) {
            for (const std::string& strText : vecMix) {
                vecHeld.push_back(std::make_unique<Json::Value>());
                reader.parse(strText.data(), strText.data() + strText.size(), *vecHeld.back(),
                             false);
            }
        }
        vecHeld.clear();
    }
    state.SetItemsProcessed(
        static_cast<int64_t>(state.iterations() * kCyclesPerFrame * vecMix.size()));
}

class DiscardingSink : public TcpFrameSink {
public:
    void onFrameData() override {}
    void onFrameMessage(Json::Value* pMessage, int) override { delete pMessage; }
};

// The event thread's share alone: cut, unmask, log and parse from an input buffer.
void BM_ReadProcedure(benchmark::State& state)
{
    const std::string strBytes = encodeMix(1);
    TcpFrameReader reader;
    DiscardingSink sink;
    const std::unique_ptr<evbuffer, decltype(&evbuffer_free)> pInput(evbuffer_new(),
                                                                     &evbuffer_free);
    for (auto _ : state) {
        evbuffer_add(pInput.get(), strBytes.data(), strBytes.size());
        reader.read(pInput.get(), sink);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * trafficMix().size()));
}

// A batch from the server process through unmask, log, parse, receive queue, dispatch list
// and the main-thread pass to the receiver. The CPU every client thread spent on it is set
// against jsoncpp alone on the same texts (timed in the same iteration, so both see the same
// machine load): cpu_vs_parse_only is the receive path's cost ratio, 1 at best.
void BM_ReceivePath(benchmark::State& state)
{
    Connection& client = connection();
    const long nPerBatch = kBatchCycles * dispatchedPerCycle();
    const std::vector<std::string> vecMix = trafficMix();
    double fParseSeconds = 0.0;
    double fPathCpuSeconds = 0.0;
    double fPathWallSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        fParseSeconds += parseMixSeconds(vecMix, kBatchCycles);
        state.ResumeTiming();
        const double fCpuBefore = processCpuSeconds();
        const auto start = Clock::now();
        const long nTarget = client.m_receiver.m_nMessages + nPerBatch;
        s_pServer->command(kSendBatch);
        client.runFramesUntil([&] { return client.m_receiver.m_nMessages >= nTarget; });
        fPathWallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        fPathCpuSeconds += processCpuSeconds() - fCpuBefore;
    }
    const auto fFrames = static_cast<double>(state.iterations() * kBatchCycles * vecMix.size());
    state.SetItemsProcessed(static_cast<int64_t>(fFrames));
    state.counters["path_per_s"] = fFrames / fPathWallSeconds;
    state.counters["parse_per_s"] = fFrames / fParseSeconds;
    state.counters["cpu_vs_parse_only"] = fParseSeconds / fPathCpuSeconds;
}

// A real 60-fps frame loop; the server writes a time-stamped discard every 1.9 ms.
void BM_LatencyToReceiver(benchmark::State& state)
{
    Connection& client = connection();
    std::vector<double>& vecLatency = client.m_receiver.m_vecLatencyMs;
    for (auto _ : state) {
        vecLatency.clear();
        s_pServer->command(kSendLatencyProbes);
        client.runFramesUntil([&] { return vecLatency.size() >= kLatencySamples; });
    }
    state.counters["samples"] = static_cast<double>(vecLatency.size());
    state.counters["p50_ms"] = percentile(vecLatency, 0.50);
    state.counters["p99_ms"] = percentile(vecLatency, 0.99);
    state.counters["frame_ms"] = 1000.0 / 60.0;
}

long threadSwitches(bool bSkipMain)
{
    long nTotal = 0;
    DIR* pDir = ::opendir("/proc/self/task");
    while (dirent* pEntry = pDir ? ::readdir(pDir) : nullptr) {
        const std::string strTid = pEntry->d_name;
        if (strTid == "." || strTid == ".." ||
            (bSkipMain && strTid == std::to_string(::getpid()))) {
            continue;
        }
        std::ifstream status("/proc/self/task/" + strTid + "/status");
        for (std::string strLine; std::getline(status, strLine);) {
            if (strLine.find("ctxt_switches:") != std::string::npos) {
                nTotal += std::stol(strLine.substr(strLine.find(':') + 1));
            }
        }
    }
    if (pDir) {
        ::closedir(pDir);
    }
    return nTotal;
}

// The connected client with a quiet server (heartbeats answered) for 10 s; the main thread
// sleeps, so what is counted is the network threads'.
void BM_IdleConnection(benchmark::State& state)
{
    connection();
    for (auto _ : state) {
        const double fCpuBefore = processCpuSeconds();
        const long nSwitchesBefore = threadSwitches(true);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double fWall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - fCpuBefore) / fWall;
        state.counters["wakeups_per_s"] =
            static_cast<double>(threadSwitches(true) - nSwitchesBefore) / fWall;
    }
}

// Throughput figures vary run to run on a shared machine: the median of several is reported.
BENCHMARK(BM_JsonParseOnly)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_JsonParseHeldForAFrame)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadProcedure)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReceivePath)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::ranges::min_element(v); })
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::ranges::max_element(v); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatencyToReceiver)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleConnection)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr const char* kOpenLogFlag = "--open-log";
constexpr const char* kRatioFdFlag = "--ratio-fd=";

// Shows every run as the console does and keeps the receive path's ratio aggregates (median,
// min, max) for the goal lines.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& vecRuns) override
    {
        for (const Run& run : vecRuns) {
            const auto ratio = run.counters.find("cpu_vs_parse_only");
            if (run.run_type == Run::RT_Aggregate && ratio != run.counters.end()) {
                m_mapRatio[run.aggregate_name] = ratio->second.value;
            }
        }
        ConsoleReporter::ReportRuns(vecRuns);
    }

    // The receive path's figure against its goal; empty when the path did not run.
    std::string goalLine(const char* pRun, double fGoal) const
    {
        if (!m_mapRatio.contains("median")) {
            return {};
        }
        const double fMedian = m_mapRatio.at("median");
        char line[200];
        std::snprintf(line, sizeof line,
                      "receive path %-21s %.2f of jsoncpp alone (median of the repetitions; "
                      "%.2f-%.2f); goal >= %.2f: %s\n",
                      pRun, fMedian, m_mapRatio.at("min"), m_mapRatio.at("max"), fGoal,
                      fMedian >= fGoal ? "met" : "MISSED");
        return line;
    }

private:
    std::map<std::string, double> m_mapRatio;
};

// As the desktop game logs: its terminal shows errors only (without --verbose), so lines below
// that are formatted only when file logging writes them. Lines are written to files in a
// directory of this run; the terminal is spared.
std::filesystem::path setUpLogging(bool bOpenLog)
{
    LogUtility::setConsoleSink([](const char*) {});
    LogUtility::setConsoleLevel(LogUtility::LOG_ERROR);
    if (!bOpenLog) {
        return {};
    }
    char pattern[] = "/tmp/tcp_bench_logs_XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    LogUtility::setSettingsSource([] {
        LogUtility::FileSettings settings;
        settings.m_bOpenLog = true;
        return settings;
    });
    LogUtility::setDirectorySource([dir] { return dir.string() + "/"; });
    return dir;
}

// The second run, with file logging, in a process of its own: the logger reads its settings
// once per process. Its goal line comes back through a pipe, so both goals print together.
int runWithFileLogging(int argc, char** argv, std::string& strGoalLine)
{
    int resultPipe[2];
    if (::pipe(resultPipe) != 0) {
        return 1;
    }
    const std::string strFdArg = kRatioFdFlag + std::to_string(resultPipe[1]);
    std::vector<char*> vecArgs(argv, argv + argc);
    vecArgs.push_back(const_cast<char*>(kOpenLogFlag));
    vecArgs.push_back(const_cast<char*>(strFdArg.c_str()));
    vecArgs.push_back(nullptr);
    std::fflush(stdout);
    pid_t nPid = -1;
    const int nSpawn =
        ::posix_spawn(&nPid, "/proc/self/exe", nullptr, nullptr, vecArgs.data(), environ);
    ::close(resultPipe[1]);
    char buffer[256];
    for (ssize_t n; nSpawn == 0 && (n = ::read(resultPipe[0], buffer, sizeof buffer)) > 0;) {
        strGoalLine.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(resultPipe[0]);
    if (nSpawn != 0) {
        return 1;
    }
    int nStatus = 0;
    ::waitpid(nPid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 1;
}

// Removes "--ratio-fd=N" from the arguments: N, or -1.
int takeRatioFd(std::vector<char*>& vecArgs)
{
    int nFd = -1;
    std::erase_if(vecArgs, [&nFd](const char* pArg) {
        if (std::strncmp(pArg, kRatioFdFlag, std::strlen(kRatioFdFlag)) != 0) {
            return false;
        }
        nFd = std::atoi(pArg + std::strlen(kRatioFdFlag));
        return true;
    });
    return nFd;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> vecArgs(argv, argv + argc);
    const bool bOpenLog = std::erase_if(vecArgs, [](const char* pArg) {
                              return std::strcmp(pArg, kOpenLogFlag) == 0;
                          }) > 0;
    const int nRatioFd = takeRatioFd(vecArgs);
    int nArgs = static_cast<int>(vecArgs.size());
    const std::vector<char*> vecOriginal = vecArgs;
    ServerProcess server;
    s_pServer = &server;
    const std::filesystem::path logDir = setUpLogging(bOpenLog);
    benchmark::Initialize(&nArgs, vecArgs.data());
    benchmark::AddCustomContext("OpenLog", bOpenLog ? "true" : "false");
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    s_pConnection.reset(); // its threads end before the next run starts
    if (!logDir.empty()) {
        std::filesystem::remove_all(logDir);
    }
    if (bOpenLog) {
        const std::string strLine = reporter.goalLine("with file logging:", 0.65);
        (void)!::write(nRatioFd >= 0 ? nRatioFd : STDOUT_FILENO, strLine.data(), strLine.size());
        return 0;
    }
    std::string strLoggingLine;
    const int nResult = runWithFileLogging(static_cast<int>(vecOriginal.size()),
                                           const_cast<char**>(vecOriginal.data()), strLoggingLine);
    std::printf("\n%s%s", reporter.goalLine("without file logging:", 0.75).c_str(),
                strLoggingLine.c_str());
    return nResult;
}

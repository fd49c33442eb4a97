// The game-server connection's figures: receive-path throughput against jsoncpp alone, the
// latency from a server write to the receiver on a 60-fps main thread, and the CPU an idle
// connection costs. Run: build/bench/tcp_bench
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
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

namespace {

using Clock = std::chrono::steady_clock;

// Log lines are still formatted; only the terminal is spared. Set from each benchmark: a
// static initialiser here may run before the logger's own and be overwritten.
void quietConsole()
{
    LogUtility::setConsoleSink([](const char*) {});
}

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
    void onTcpClosed() override {}

    long m_nMessages = 0;
    bool m_bConnected = false;
    std::vector<double> m_vecLatencyMs;
};

// A connected client with the receiver installed; the Director steps while waiting.
class Connection {
public:
    explicit Connection(int nPort)
    {
        m_pClient = TcpClient::create();
        m_pClient->retain();
        m_pClient->setTcpEventCB(&m_receiver);
        m_pClient->setMsgListener(&m_receiver);
        m_pClient->init("127.0.0.1", nPort, 7);
        while (!m_receiver.m_bConnected) {
            engine::Director::getInstance()->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Connection()
    {
        m_pClient->release();
        engine::Director::getInstance()->reset();
    }
    CountingReceiver m_receiver;

private:
    TcpClient* m_pClient = nullptr;
};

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

long dispatchedPerCycle()
{
    long n = 0;
    for (const std::string& strText : trafficMix()) {
        n += strText.find("\"cmd\":1}") == std::string::npos ? 1 : 0;
    }
    return n;
}

// jsoncpp alone on the mix, nCycles times, with the read procedure's parse call.
double parseMixSeconds(const std::vector<std::string>& vecMix, int nCycles)
{
    Json::Reader reader; // reused, as the read procedure does
    const auto start = Clock::now();
    for (int i = 0; i < nCycles; ++i) {
        for (const std::string& strText : vecMix) {
            Json::Value value;
            benchmark::DoNotOptimize(
                reader.parse(strText.data(), strText.data() + strText.size(), value, false));
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_JsonParseOnly(benchmark::State& state)
{
    quietConsole();
    const std::vector<std::string> vecMix = trafficMix();
    for (auto _ : state) {
        parseMixSeconds(vecMix, 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vecMix.size()));
}

class DiscardingSink : public TcpFrameSink {
public:
    void onFrameData() override {}
    void onFrameMessage(Json::Value* pMessage) override { delete pMessage; }
};

// The event thread's share alone: cut, unmask, log and parse from an input buffer.
void BM_ReadProcedure(benchmark::State& state)
{
    quietConsole();
    const std::string strBytes = encodeMix(1);
    TcpFrameReader reader;
    DiscardingSink sink;
    evbuffer* pInput = evbuffer_new();
    for (auto _ : state) {
        evbuffer_add(pInput, strBytes.data(), strBytes.size());
        reader.read(pInput, sink);
    }
    evbuffer_free(pInput);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * trafficMix().size()));
}

// Frames from a loopback server through unmask, parse, receive queue, dispatch list and the
// main-thread pass to the receiver. Each iteration also times jsoncpp alone on the same texts
// (not counted in the benchmark's time), so both rates see the same machine load.
void BM_ReceivePath(benchmark::State& state)
{
    constexpr int kCycles = 200;
    quietConsole();
    ScriptedGameServer server;
    engine::Director::getInstance()->setStepping(1e-6);
    Connection connection(server.getPort());
    const std::string strBytes = encodeMix(kCycles);
    const long nPerBatch = kCycles * dispatchedPerCycle();
    const std::vector<std::string> vecMix = trafficMix();
    double fParseSeconds = 0.0;
    double fPathSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        fParseSeconds += parseMixSeconds(vecMix, kCycles);
        state.ResumeTiming();
        const auto start = Clock::now();
        const long nTarget = connection.m_receiver.m_nMessages + nPerBatch;
        std::thread sender([&] { server.sendRaw(strBytes); });
        // As many main-thread passes as the loop allows: a frame pace would cap the rate.
        while (connection.m_receiver.m_nMessages < nTarget) {
            engine::Director::getInstance()->mainLoop();
            std::this_thread::yield();
        }
        sender.join();
        fPathSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const auto fFrames = static_cast<double>(state.iterations() * kCycles * vecMix.size());
    state.SetItemsProcessed(static_cast<int64_t>(fFrames));
    state.counters["path_per_s"] = fFrames / fPathSeconds;
    state.counters["parse_per_s"] = fFrames / fParseSeconds;
    state.counters["vs_parse_only"] = fParseSeconds / fPathSeconds;
}

// A real 60-fps frame loop; the server writes a time-stamped discard every 7.3 ms.
void BM_LatencyToReceiver(benchmark::State& state)
{
    constexpr int kSamples = 400;
    ScriptedGameServer server;
    Connection connection(server.getPort());
    engine::Director* pDirector = engine::Director::getInstance();
    const auto frame = std::chrono::microseconds(16667);
    for (auto _ : state) {
        std::atomic<bool> bDone{false};
        std::thread writer([&] {
            for (int i = 0; i < kSamples; ++i) {
                const auto nNow = Clock::now().time_since_epoch().count();
                server.sendFrame("{\"cmd\":2005,\"t\":" + std::to_string(nNow) + "}");
                std::this_thread::sleep_for(std::chrono::microseconds(7300));
            }
            bDone = true;
        });
        auto next = Clock::now();
        while (!bDone || connection.m_receiver.m_vecLatencyMs.size() < kSamples) {
            pDirector->mainLoop();
            next += frame;
            std::this_thread::sleep_until(next);
        }
        writer.join();
    }
    state.counters["p50_ms"] = percentile(connection.m_receiver.m_vecLatencyMs, 0.50);
    state.counters["p99_ms"] = percentile(connection.m_receiver.m_vecLatencyMs, 0.99);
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

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The server runs in a child process so that only the client's threads are measured.
int forkSilentServer(int& nStopFd)
{
    int portPipe[2], stopPipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0) {
        return -1;
    }
    if (::fork() == 0) {
        ::close(stopPipe[1]);
        {
            ScriptedGameServer server;
            const int nPort = server.getPort();
            (void)!::write(portPipe[1], &nPort, sizeof nPort);
            char c;
            (void)!::read(stopPipe[0], &c, 1); // until the parent closes its end
        }
        ::_exit(0);
    }
    ::close(stopPipe[0]);
    nStopFd = stopPipe[1];
    int nPort = -1;
    (void)!::read(portPipe[0], &nPort, sizeof nPort);
    ::close(portPipe[0]);
    ::close(portPipe[1]);
    return nPort;
}

// A connected client with a silent server for 10 s; the main thread sleeps.
void BM_IdleConnection(benchmark::State& state)
{
    int nStopFd = -1;
    const int nPort = forkSilentServer(nStopFd);
    {
        Connection connection(nPort);
        for (auto _ : state) {
            const double fCpuBefore = cpuSeconds();
            const long nSwitchesBefore = threadSwitches(true);
            const auto start = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const double fWall = std::chrono::duration<double>(Clock::now() - start).count();
            state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - fCpuBefore) / fWall;
            state.counters["wakeups_per_s"] =
                static_cast<double>(threadSwitches(true) - nSwitchesBefore) / fWall;
        }
    }
    ::close(nStopFd);
    ::wait(nullptr);
}

} // namespace

// Throughput figures vary run to run on a shared machine: the median of several is reported.
BENCHMARK(BM_JsonParseOnly)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadProcedure)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReceivePath)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatencyToReceiver)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleConnection)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

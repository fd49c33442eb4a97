// The client as a player starts it, against the local server: what a quiet screen costs (CPU,
// wake-ups, memory over 10 s in the hall and at a table waiting for players) and how soon the
// first frame and a usable login screen come. Headless and in a window on a virtual display.
#include <benchmark/benchmark.h>

#include "ProcessFixture.h"
#include "ProcessSample.h"
#include "VirtualDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kMeasureMs = 10000;
constexpr int kReachMs = 120000;
// The login screen's loading bar moves for this many frames at 60 fps, whatever the machine.
constexpr double kLoadingBarSeconds = 142.0 / 60.0;
constexpr const char* kStopped = "\"stopped\"";

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One client run: its folder, the local server, a virtual display for a windowed run.
class ClientRun {
public:
    ClientRun(bool bWindowed, const std::string& strStopAt)
        : m_strDir(e2e::makeTempDir()), m_server(m_strDir, {"--no-bots"})
    {
        if (bWindowed) {
            m_pDisplay = std::make_unique<VirtualDisplay>(m_strDir);
            if (!m_pDisplay->started()) {
                m_strProblem = m_pDisplay->problem();
                return;
            }
        }
        std::string strLog;
        if (!m_server.running(strLog)) {
            m_strProblem = "the local server did not start: " + strLog;
            return;
        }
        std::vector<std::string> vecArgs = e2e::autoplayCommand(
            m_server.ports(), m_strDir + "/client",
            // The first-frame line is an information line: the quiet terminal drops it.
            {"--autoplay-stop-at", strStopAt, "--verbose"});
        if (bWindowed) {
            vecArgs.erase(std::find(vecArgs.begin(), vecArgs.end(), "--headless"));
            setenv("DISPLAY", m_pDisplay->name().c_str(), 1);
            unsetenv("TESSALY_HEADLESS");
        }
        m_dStartedAt = nowSeconds();
        m_pClient = std::make_unique<e2e::Child>(vecArgs, logFile());
    }

    ~ClientRun()
    {
        m_pClient.reset();
        m_pDisplay.reset();
        // Kept when something went wrong: the problem names a log in it.
        if (m_strProblem.empty()) std::filesystem::remove_all(m_strDir);
    }
    ClientRun(const ClientRun&) = delete;
    ClientRun& operator=(const ClientRun&) = delete;

    const std::string& problem() const { return m_strProblem; }
    e2e::Child& client() { return *m_pClient; }
    std::string logFile() const { return m_strDir + "/client.log"; }
    double startedAt() const { return m_dStartedAt; }

    // Waits for the client to stop on its screen; false (with a problem) when it did not.
    bool reachStop()
    {
        std::string strLine;
        if (m_strProblem.empty() && !m_pClient->waitForOutputLine(kStopped, strLine, kReachMs))
            m_strProblem = "the client did not reach its screen; see " + logFile();
        return m_strProblem.empty();
    }

private:
    std::string m_strDir;
    std::string m_strProblem;
    e2e::LocalServer m_server;
    std::unique_ptr<VirtualDisplay> m_pDisplay;
    std::unique_ptr<e2e::Child> m_pClient;
    double m_dStartedAt = 0.0;
};

void idleCost(benchmark::State& state, bool bWindowed, const char* pszScreen)
{
    for (auto _ : state) {
        ClientRun run(bWindowed, pszScreen);
        ProcessSample before, after;
        if (!run.reachStop()) {
            state.SkipWithError(run.problem().c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
        ProcessSample::take(run.client().pid(), before);
        std::this_thread::sleep_for(std::chrono::milliseconds(kMeasureMs));
        if (!ProcessSample::take(run.client().pid(), after)) {
            state.SkipWithError("the client ended while measured");
            break;
        }
        const ProcessCost cost = ProcessCost::between(before, after);
        state.SetIterationTime(after.dTakenAt - before.dTakenAt);
        state.counters["core_percent"] = cost.dCorePercent;
        state.counters["wakeups_per_s"] = cost.dWakeupsPerSecond;
        state.counters["rss_MB"] = double(after.nResidentKb) / 1024.0;
    }
}

void startTime(benchmark::State& state, bool bWindowed)
{
    for (auto _ : state) {
        ClientRun run(bWindowed, "login");
        if (!run.problem().empty()) {
            state.SkipWithError(run.problem().c_str());
            break;
        }
        e2e::waitForLine(run.logFile(), "first frame drawn", 1);
        const double dFirstFrame = nowSeconds() - run.startedAt();
        if (!run.reachStop()) {
            state.SkipWithError(run.problem().c_str());
            break;
        }
        const double dInteractive = nowSeconds() - run.startedAt();
        state.SetIterationTime(dInteractive);
        state.counters["first_frame_ms"] = dFirstFrame * 1000.0;
        state.counters["login_ready_ms"] = dInteractive * 1000.0;
        state.counters["beyond_loading_bar_ms"] = (dInteractive - kLoadingBarSeconds) * 1000.0;
    }
}

} // namespace

BENCHMARK_CAPTURE(idleCost, headless_hall, false, "hall")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCost, headless_table, false, "room")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCost, windowed_hall, true, "hall")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleCost, windowed_table, true, "room")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(startTime, headless, false)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startTime, windowed, true)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

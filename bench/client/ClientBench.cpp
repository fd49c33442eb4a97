// The client as a player starts it, against the local server: what a quiet screen costs (CPU,
// wake-ups, memory over 10 s in the hall and at a table waiting for players), what a round in
// play costs in a window (bots at their real pace), the CPU per round of a headless eight-round
// game, and how soon the first frame and a usable login screen come. Headless and in a window on
// a virtual display. The game figures run for this build ("after") and, side by side in the same
// run, for the client named by TESSALY_BENCH_BEFORE_CLIENT ("before"), e.g. the landed build's.
#include <benchmark/benchmark.h>

#include "ProcessFixture.h"
#include "ProcessSample.h"
#include "VirtualDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kMeasureMs = 10000;
constexpr int kReachMs = 120000;
// The login screen's loading bar moves for this many frames at 60 fps, whatever the machine.
constexpr double kLoadingBarSeconds = 142.0 / 60.0;
constexpr const char* kStopped = "\"stopped\"";
constexpr const char* kRoomEntered = "\"event\":\"room\"";
constexpr int kDealSettleMs = 3000;
constexpr int kRounds = 8;

// The client binary a "before" figure runs; empty when none was named.
std::string beforeClient()
{
    const char* pszPath = std::getenv("TESSALY_BENCH_BEFORE_CLIENT");
    return pszPath != nullptr ? pszPath : "";
}

// What a run plays: where it stops (empty: to the game's end), the server's options and the
// client binary (empty: this build's).
struct RunSpec {
    bool bWindowed = false;
    std::string strStopAt;
    std::vector<std::string> vecServerOptions{"--no-bots"};
    std::string strClient;
};

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One client run: its folder, the local server, a virtual display for a windowed run.
class ClientRun {
public:
    ClientRun(bool bWindowed, const std::string& strStopAt)
        : ClientRun(RunSpec{bWindowed, strStopAt, {"--no-bots"}, ""})
    {
    }
    explicit ClientRun(const RunSpec& spec)
        : m_strDir(e2e::makeTempDir()), m_server(m_strDir, spec.vecServerOptions)
    {
        const bool bWindowed = spec.bWindowed;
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
        // The first-frame line is an information line: the quiet terminal drops it.
        std::vector<std::string> vecStop = {"--verbose"};
        if (!spec.strStopAt.empty())
            vecStop.insert(vecStop.end(), {"--autoplay-stop-at", spec.strStopAt});
        std::vector<std::string> vecArgs =
            e2e::autoplayCommand(m_server.ports(), m_strDir + "/client", vecStop);
        if (!spec.strClient.empty()) vecArgs[0] = spec.strClient;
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
    bool reachStop() { return reach(kStopped); }
    // Waits for a line of the client's matching strPattern; false (with a problem) when none came.
    bool reach(const char* pszPattern)
    {
        std::string strLine;
        if (m_strProblem.empty() && !m_pClient->waitForOutputLine(pszPattern, strLine, kReachMs))
            m_strProblem =
                std::string("the client never wrote ") + pszPattern + "; see " + logFile();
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

// The client named for a side ("before" or "after"); false (the run skipped) when "before" has
// none.
bool clientFor(benchmark::State& state, bool bBefore, std::string& strClient)
{
    strClient = bBefore ? beforeClient() : "";
    if (bBefore && strClient.empty()) {
        state.SkipWithError("TESSALY_BENCH_BEFORE_CLIENT names no client to compare with");
        return false;
    }
    return true;
}

// 10 s of a round in play in a window, the bots playing at their real pace (the goal is at most
// 3 % of a core).
void roundInPlay(benchmark::State& state, bool bBefore)
{
    for (auto _ : state) {
        RunSpec spec;
        if (!clientFor(state, bBefore, spec.strClient)) break;
        spec.bWindowed = true;
        spec.vecServerOptions = {"--fill-bots-after-s", "0"};
        ClientRun run(spec);
        ProcessSample before, after;
        if (!run.reach(kRoomEntered)) {
            state.SkipWithError(run.problem().c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDealSettleMs));
        ProcessSample::take(run.client().pid(), before);
        std::this_thread::sleep_for(std::chrono::milliseconds(kMeasureMs));
        if (!ProcessSample::take(run.client().pid(), after)) {
            state.SkipWithError("the client ended while measured");
            break;
        }
        state.SetIterationTime(after.dTakenAt - before.dTakenAt);
        state.counters["core_percent"] = ProcessCost::between(before, after).dCorePercent;
    }
}

// A whole headless game against bots that act at once: the client's CPU per round.
void headlessGame(benchmark::State& state, bool bBefore)
{
    for (auto _ : state) {
        RunSpec spec;
        if (!clientFor(state, bBefore, spec.strClient)) break;
        spec.vecServerOptions = {"--bot-delay-ms", "0", "--fill-bots-after-s", "0"};
        ClientRun run(spec);
        if (!run.problem().empty()) {
            state.SkipWithError(run.problem().c_str());
            break;
        }
        const double dStart = nowSeconds();
        if (run.client().finish() != 0) {
            state.SkipWithError(("the game did not end well; see " + run.logFile()).c_str());
            break;
        }
        state.SetIterationTime(nowSeconds() - dStart);
        state.counters["cpu_s_per_round"] = run.client().cpuSeconds() / kRounds;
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
BENCHMARK_CAPTURE(roundInPlay, windowed_round_before, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(roundInPlay, windowed_round_after, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(headlessGame, eight_rounds_before, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(headlessGame, eight_rounds_after, false)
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

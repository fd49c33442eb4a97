// The local server at full speed: bot-only rounds per second through the round driver, and the
// time from a request to its broadcast over real TCP while 1000 rooms are open and playing.
#include "ImmediateScheduler.h"
#include "ScriptedPlayer.h"
#include "TestServer.h"
#include "WireClient.h"

#include "core/JsonText.h"
#include "game/RoundContext.h"
#include "game/RoundDriver.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <poll.h>
#include <sys/resource.h>
#include <thread>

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

struct Seated {
    std::unique_ptr<WireClient> pClient;
    std::unique_ptr<ScriptedPlayer> pScript;
};

// Opens rooms, each created by a scripted human that bots join; its players keep playing.
std::vector<Seated> openRooms(const TestServer& server, int rooms)
{
    std::vector<Seated> seated;
    for (int i = 0; i < rooms; ++i) {
        int uid = server.guestLogin("bench-" + std::to_string(i));
        Seated s{std::make_unique<WireClient>(), nullptr};
        s.pClient->connect(server.gamePort());
        s.pScript = std::make_unique<ScriptedPlayer>(*s.pClient, uid);
        Json::Value create = request(TcpCmd::REQ_CREATE_ROOM, uid);
        create["board_choose"] = 16;
        create["game_type"] = 1;
        s.pClient->send(create);
        seated.push_back(std::move(s));
    }
    return seated;
}

int roundsEnded(const std::vector<Seated>& seated)
{
    int n = 0;
    for (const Seated& s : seated) n += s.pScript->roundsEnded();
    return n;
}

// Plays every seated script until stop; the rounds they saw end while window was set.
int drive(std::vector<Seated>& seated, std::atomic<bool>& window, std::atomic<bool>& stop)
{
    std::vector<pollfd> fds(seated.size());
    for (size_t i = 0; i < seated.size(); ++i) fds[i] = {seated[i].pClient->fd(), POLLIN, 0};
    int before = -1;
    while (!stop) {
        if (window && before < 0) before = roundsEnded(seated);
        if (poll(fds.data(), fds.size(), 10) <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) seated[i].pScript->step(0);
    }
    return roundsEnded(seated) - std::max(before, 0);
}

void BM_RequestToBroadcastWith1000Rooms(benchmark::State& state)
{
    raiseFileLimit();
    server::ServerOptions options = TestServer::testOptions();
    options.bBots = true;
    options.strLogLevel = "error";
    options.nStartTickets = 1000;
    TestServer server(options);
    std::vector<Seated> seated = openRooms(server, static_cast<int>(state.range(0)));
    std::atomic<bool> stop{false}, window{false};
    int played = 0;
    // The first room's player measures; the others play on their own thread.
    Seated probe = std::move(seated.front());
    seated.erase(seated.begin());
    std::thread driver([&] { played = drive(seated, window, stop); });
    Json::Value entered;
    probe.pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered, 10000);
    int uid = entered["uid"].asInt(), roomId = entered["roomid"].asInt();
    // Let every room fill and start, then sample for a fixed window while they play.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> latencies;
    window = true;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; std::chrono::steady_clock::now() - begin < std::chrono::seconds(10); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Json::Value chat = request(TcpCmd::REQ_CHAT, uid, roomId);
            chat["type"] = 1;
            chat["tag"] = k % 6;
            chat["message"] = "";
            auto sent = std::chrono::steady_clock::now();
            probe.pClient->send(chat);
            Json::Value got;
            if (!probe.pClient->waitFor(TcpCmd::SRV_NORMAL_CHAT, got, 5000)) {
                state.SkipWithError("a chat broadcast never came");
                break;
            }
            probe.pClient->inbox().clear();
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                    .count());
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    stop = true;
    driver.join();
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["rooms"] = static_cast<double>(state.range(0));
    state.counters["samples"] = static_cast<double>(latencies.size());
    state.counters["rounds_per_s"] = played / seconds;
}
BENCHMARK(BM_RequestToBroadcastWith1000Rooms)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// What a hostile player or peer can no longer do to the others: flood a room with chat, voice
// or dissolution requests, walk through room numbers, take every connection slot from one
// address, or keep slots with connections that never log in. Each attack is measured at the
// victim (what reached it), at the server (its log) and by a plain request that must still be
// served.
#include "GameTable.h"
#include "HttpFetch.h"
#include "RawTcp.h"

#include "core/JsonText.h"
#include "store/Database.h"
#include "store/Statement.h"
#include "wire/TcpFrame.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

server::ServerOptions loggedOptions(const std::string& logFile)
{
    server::ServerOptions o = TestServer::testOptions();
    o.strLogFile = logFile;
    return o;
}

// A log file in a folder of its own, removed afterwards.
class TempLog {
public:
    TempLog()
    {
        char pattern[] = "/tmp/tessaly-peer-log-XXXXXX";
        m_strDir = mkdtemp(pattern);
    }
    ~TempLog() { std::filesystem::remove_all(m_strDir); }
    std::string path() const { return m_strDir + "/logs/server.log"; }

private:
    std::string m_strDir;
};

int linesWith(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(text) != std::string::npos;
    return n;
}

bool heartbeatAnswered(WireClient& c, int timeoutMs = 3000)
{
    c.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    return c.waitFor(TcpCmd::HEARTBEAT, beat, timeoutMs);
}

struct Flood {
    const char* name;
    int nCmd;
    int nSent;
    int nBurst;
};

class RoomFlood : public ::testing::TestWithParam<Flood> {};

Json::Value floodSettings(const Flood& f)
{
    Json::Value s;
    // Refill is off, so that the figures do not depend on the machine's speed.
    s["chat_burst"] = f.nCmd == TcpCmd::REQ_DISSOLUTION ? 100000 : f.nBurst;
    s["chat_per_minute"] = 0;
    s["dissolution_burst"] = f.nBurst;
    s["dissolution_per_minute"] = 0;
    return s;
}

Json::Value chat(int uid, int roomId, const std::string& text)
{
    Json::Value m = request(TcpCmd::REQ_CHAT, uid, roomId);
    m["type"] = 3;
    m["tag"] = -1;
    m["message"] = text;
    return m;
}

// The victim reads until the chat text arrives (and the vote it refused is settled), refusing
// every dissolution asked of it; the chat, voice and dissolution requests that reached it.
int reachedBefore(GameTable::Player& victim, int roomId, const std::string& text)
{
    int reached = 0;
    bool bChatSeen = false, bVoteOpen = false;
    Json::Value got;
    while (!bChatSeen || bVoteOpen) {
        if (!victim.pClient->next(got, 10000)) {
            ADD_FAILURE() << "the chat \"" << text << "\" or the vote's end never came";
            return reached;
        }
        int cmd = got["cmd"].asInt();
        bChatSeen = bChatSeen || (cmd == TcpCmd::SRV_NORMAL_CHAT && got["message"] == text);
        if (cmd == TcpCmd::SRV_DISSOLUTION_REQ) {
            Json::Value no = request(TcpCmd::REQ_DISSOLUTION_CONFIRM, victim.nUid, roomId);
            no["confirm"] = 0;
            victim.pClient->send(no);
            bVoteOpen = true;
        }
        if (cmd == TcpCmd::SRV_DISSOLUTION_RESULT) bVoteOpen = false;
        reached += (cmd == TcpCmd::SRV_NORMAL_CHAT && got["message"] != text) ||
            cmd == TcpCmd::SRV_VOICE_CHAT || cmd == TcpCmd::SRV_DISSOLUTION_REQ;
    }
    return reached;
}

// The attacker sends far more than the burst; the victim gets the burst, the log a line or
// two. Chat and voice go out in one go; each dissolution request waits for the victim's
// refusal of the last one (a new request only after the last vote is settled).
TEST_P(RoomFlood, TheVictimGetsTheBurstAndTheLogALine)
{
    const Flood& f = GetParam();
    TempLog log;
    GameTable table(loggedOptions(log.path()), floodSettings(f));
    table.join("attacker");
    table.join("victim");
    auto& attacker = table.players[0];
    auto& victim = table.players[1];
    int roomId = table.createRoom();
    ASSERT_TRUE(table.enter(victim, roomId));
    Json::Value m = request(f.nCmd, attacker.nUid, roomId);
    m["type"] = 3;
    m["tag"] = -1;
    m["message"] = "flood";
    m["time_sec"] = 1;
    if (f.nCmd == TcpCmd::REQ_VOICE_CHAT) m["sound_url"] = table.uploadClip(attacker.nUid);
    int reached = 0;
    if (f.nCmd == TcpCmd::REQ_DISSOLUTION) {
        for (int i = 0; i < f.nSent; ++i) {
            attacker.pClient->send(m);
            attacker.pClient->send(chat(attacker.nUid, roomId, std::to_string(i)));
            reached += reachedBefore(victim, roomId, std::to_string(i));
        }
    } else {
        std::string frames;
        for (int i = 0; i < f.nSent; ++i)
            frames += TcpFrame::encodeFrame(server::JsonText::compact(m));
        attacker.pClient->sendRaw(frames);
        ASSERT_TRUE(heartbeatAnswered(*attacker.pClient, 30000)) << "all of it was read";
        // The victim's own chat comes back after all the flood made the server send it.
        victim.pClient->send(chat(victim.nUid, roomId, "end"));
        reached = reachedBefore(victim, roomId, "end");
    }
    EXPECT_EQ(reached, f.nBurst);
    EXPECT_LE(linesWith(log.path(), "over its rate"), 2) << "one throttled line for the excess";
    EXPECT_GE(linesWith(log.path(), "over its rate"), f.nSent > f.nBurst ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomFlood,
                         ::testing::Values(Flood{"chat", TcpCmd::REQ_CHAT, 20000, 10},
                                           Flood{"chat_small_burst", TcpCmd::REQ_CHAT, 200, 3},
                                           Flood{"voice", TcpCmd::REQ_VOICE_CHAT, 2000, 10},
                                           Flood{"dissolution", TcpCmd::REQ_DISSOLUTION, 145, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Guessing {
    const char* name;
    int nGuesses;
    int nBurst;
    bool bSecondUserOnTheConnection; // the same connection checks in as another user midway
};

class RoomGuesses : public ::testing::TestWithParam<Guessing> {};

// Wrong room numbers: the burst is answered "房间不存在", everything after it is refused, the
// right number included, for the user and for the connection; others still join.
TEST_P(RoomGuesses, AreRefusedOnceTheBurstIsUsedUp)
{
    const Guessing& g = GetParam();
    Json::Value settings;
    settings["room_guess_burst"] = g.nBurst;
    settings["room_guess_per_minute"] = 0;
    settings["room_guess_lockout_s"] = 600;
    GameTable table(TestServer::testOptions(), settings);
    table.join("owner");
    table.join("scanner");
    table.join("friend");
    int roomId = table.createRoom();
    WireClient& scanner = *table.players[1].pClient;
    int second = table.server.guestLogin("scanner-2");
    int notFound = 0, refused = 0;
    for (int i = 0; i < g.nGuesses; ++i) {
        int uid =
            g.bSecondUserOnTheConnection && i >= g.nBurst / 2 ? second : table.players[1].nUid;
        int guess = 100000 + i == roomId ? 999999 : 100000 + i;
        scanner.send(table.enterRequest(uid, guess));
        Json::Value answer;
        ASSERT_TRUE(scanner.waitFor(TcpCmd::SRV_BACK_TO_HALL, answer));
        notFound += answer["err_msg"].asString() == "房间不存在";
        refused += answer["err_msg"].asString() != "房间不存在";
    }
    EXPECT_EQ(notFound, g.nBurst);
    EXPECT_EQ(refused, g.nGuesses - g.nBurst);
    scanner.send(table.enterRequest(table.players[1].nUid, roomId));
    Json::Value answer;
    ASSERT_TRUE(scanner.waitFor(TcpCmd::SRV_BACK_TO_HALL, answer)) << "the right number too";
    table.players[2].pClient->send(table.enterRequest(table.players[2].nUid, roomId));
    EXPECT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, answer));
}

INSTANTIATE_TEST_SUITE_P(Scans, RoomGuesses,
                         ::testing::Values(Guessing{"one_user", 200, 10, false},
                                           Guessing{"small_burst", 30, 3, false},
                                           Guessing{"two_users_one_connection", 60, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Crowd {
    const char* name;
    int nCap;
    int nPerAddress;
    int nHogs;
};

class AddressCap : public ::testing::TestWithParam<Crowd> {};

// One address opens connection after connection: it gets its share, and another address is
// served at once, on the game port and on the API port.
TEST_P(AddressCap, OtherAddressesAreServedWhileOneHoldsItsCap)
{
    const Crowd& c = GetParam();
    Json::Value settings;
    settings["max_connections"] = c.nCap;
    settings["max_connections_per_address"] = c.nPerAddress;
    TestServer server(TestServer::testOptions(), "", settings);
    std::vector<std::unique_ptr<WireClient>> hogs;
    int served = 0;
    for (int i = 0; i < c.nHogs; ++i) {
        hogs.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(hogs.back()->connect(server.gamePort()));
        served += heartbeatAnswered(*hogs.back());
    }
    EXPECT_EQ(served, c.nPerAddress > 0 ? c.nPerAddress : c.nCap / 4);
    WireClient other;
    ASSERT_TRUE(other.connect(server.gamePort(), "127.0.0.2"));
    EXPECT_TRUE(heartbeatAnswered(other));
    RawTcp api;
    ASSERT_TRUE(api.connect(std::stoi(server.httpBase().substr(server.httpBase().rfind(':') + 1)),
                            "127.0.0.3"));
    api.send("GET /api?action=Announcement HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(api.readUntilClosed(3000).find("\"ret\":0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Caps, AddressCap,
                         ::testing::Values(Crowd{"quarter", 40, 10, 40}, Crowd{"tight", 8, 2, 20},
                                           Crowd{"default_share", 40, 0, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the cap, a connection that has not logged in within the grace time gives its slot to a
// newcomer; logged-in players keep theirs.
TEST(ConnectionSlots, ThoseNotLoggedInAreClosedFirstWhenSlotsRunShort)
{
    Json::Value settings;
    settings["max_connections"] = 4;
    settings["max_connections_per_address"] = 4;
    settings["login_grace_s"] = 1;
    GameTable table(TestServer::testOptions(), settings);
    RawTcp idle;
    ASSERT_TRUE(idle.connect(table.server.gamePort()));
    for (const char* udid : {"a", "b", "c"}) {
        table.join(udid);
        table.players.back().pClient->send(
            table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players.back().nUid));
        Json::Value checked;
        ASSERT_TRUE(table.players.back().pClient->waitFor(TcpCmd::SRV_CHECK_IN, checked));
    }
    WireClient late;
    ASSERT_TRUE(late.connect(table.server.gamePort()));
    EXPECT_TRUE(heartbeatAnswered(late, 10000)) << "the idle one made room";
    idle.readUntilClosed(10000);
    EXPECT_TRUE(idle.closedByPeer());
    for (auto& p : table.players) EXPECT_TRUE(heartbeatAnswered(*p.pClient)) << "kept";
}

} // namespace

namespace {

int64_t queryInt(server::Database& db, const char* sql)
{
    server::Statement st(db, sql);
    return st.step() ? st.columnInt(0) : -1;
}

// A charge that fails (a full disk, a balance spent elsewhere meanwhile) holds the next round
// back until it succeeds: the game never goes on unpaid.
TEST(RoomCharge, AFailedChargeIsRetriedBeforeTheNextRoundStarts)
{
    TempLog log;
    server::ServerOptions options = loggedOptions(log.path());
    options.bBots = true;
    options.nFillBotsAfterS = 0;
    GameTable table(options);
    auto& human = table.join("creator");
    table.createRoom(8, 1);
    auto db = server::Database::open(table.server.dataDir() + "/tessaly.db");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("UPDATE users SET room_ticket = 0"));
    ASSERT_TRUE(table.playUntil([&] { return human.pScript->roundsEnded() >= 1; }));
    // Two attempts: at the end of the round and again when everyone is ready.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (linesWith(log.path(), "the next round waits for it") < 2 &&
           std::chrono::steady_clock::now() < deadline)
        table.playUntil([] { return false; }, 50);
    ASSERT_GE(linesWith(log.path(), "the next round waits for it"), 2);
    EXPECT_EQ(queryInt(*db, "SELECT COUNT(*) FROM ticket_log WHERE reason LIKE 'room %'"), 0);
    EXPECT_EQ(human.pScript->roundsStarted(), 1);
    ASSERT_TRUE(db->exec("UPDATE users SET room_ticket = 5"));
    ASSERT_TRUE(table.playUntil([&] { return human.pScript->roundsStarted() >= 2; }));
    EXPECT_EQ(queryInt(*db, "SELECT COUNT(*) FROM ticket_log WHERE reason LIKE 'room %'"), 1);
    EXPECT_EQ(queryInt(*db, "SELECT room_ticket FROM users"), 4);
}

} // namespace

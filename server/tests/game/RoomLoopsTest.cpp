// Rooms spread over four room loops: rooms on every loop play to their final standings side by
// side, and a player coming back on a new connection, his vote and his room's end reach the
// right loop and come back to him. Real server, real threads; run under ThreadSanitizer too.
#include "GameTable.h"

#include <set>

namespace {

constexpr int kLoops = 4;
constexpr int kRooms = 8;

server::ServerOptions loopOptions(bool bBots)
{
    server::ServerOptions options = TestServer::testOptions();
    options.nThreads = kLoops;
    options.bBots = bBots;
    options.nVoteTimeoutS = 1;
    return options;
}

// Every player creates a room of his own; their ids.
std::vector<int> roomPerPlayer(GameTable& table)
{
    for (int i = 0; i < kRooms; ++i) table.join("loops-" + std::to_string(i));
    std::vector<int> vecRooms;
    std::set<int> loops;
    for (GameTable::Player& p : table.players) {
        Json::Value m = table.server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, p.nUid);
        m["board_choose"] = 8;
        m["game_type"] = 3;
        p.pClient->send(m);
        Json::Value entered;
        EXPECT_TRUE(p.pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
        vecRooms.push_back(entered["roomid"].asInt());
        loops.insert(vecRooms.back() % kLoops);
    }
    EXPECT_EQ(loops.size(), size_t(kLoops)) << "the rooms are on every loop";
    return vecRooms;
}

int ticketsOf(const GameTable& table, int uid)
{
    Json::Value balance = HttpFetch::json(
        HttpFetch::get(table.server.apiUrl("RefreshRoomticket", Json::Value(), uid)));
    return std::stoi(balance["data"]["room_ticket"].asString());
}

int checkedInRoom(WireClient& client, const TestServer& server, int uid)
{
    client.send(server.lobbyRequest(TcpCmd::REQ_CHECK_IN, uid));
    Json::Value checkIn;
    EXPECT_TRUE(client.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    return checkIn["roomid"].asInt();
}

TEST(RoomLoops, RoomsOnEveryLoopPlayToTheirFinalStandingsSideBySide)
{
    GameTable table(loopOptions(true));
    roomPerPlayer(table);
    ASSERT_TRUE(table.playUntil(
        [&] {
            for (auto& p : table.players)
                if (!p.pScript->finished()) return false;
            return true;
        },
        300000));
    for (GameTable::Player& p : table.players) {
        SCOPED_TRACE(p.nUid);
        EXPECT_EQ(p.pScript->roundsEnded(), 8);
        int total = 0;
        for (const Json::Value& s : p.pScript->standings()["players"])
            total += s["total_score"].asInt();
        EXPECT_EQ(total, 0);
        EXPECT_EQ(ticketsOf(table, p.nUid), 19) << "charged once, on his room's loop";
        EXPECT_EQ(checkedInRoom(*p.pClient, table.server, p.nUid), 0) << "the room is closed";
    }
}

TEST(RoomLoops, ANewConnectionsSnapshotVoteAndEndReachEveryLoop)
{
    GameTable table(loopOptions(false));
    std::vector<int> vecRooms = roomPerPlayer(table);
    for (int i = 0; i < kRooms; ++i) {
        GameTable::Player& p = table.players[i];
        SCOPED_TRACE(vecRooms[i]);
        // He comes back on a new connection, which takes his uid over.
        WireClient back;
        ASSERT_TRUE(back.connect(table.server.gamePort()));
        ASSERT_EQ(checkedInRoom(back, table.server, p.nUid), vecRooms[i]);
        back.send(table.enterRequest(p.nUid, vecRooms[i]));
        Json::Value snap;
        ASSERT_TRUE(back.waitFor(TcpCmd::SRV_REBIND, snap));
        EXPECT_EQ(snap["roomid"].asInt(), vecRooms[i]);
        ASSERT_EQ(snap["players"].size(), 1u);
        EXPECT_EQ(snap["players"][0]["uid"].asInt(), p.nUid);
        // Alone in his room, his own request settles the vote.
        back.send(request(TcpCmd::REQ_DISSOLUTION, p.nUid, vecRooms[i]));
        Json::Value result;
        ASSERT_TRUE(back.waitFor(TcpCmd::SRV_DISSOLUTION_RESULT, result, 5000));
        EXPECT_EQ(result["result"].asInt(), 1);
        EXPECT_EQ(checkedInRoom(back, table.server, p.nUid), 0);
        EXPECT_EQ(ticketsOf(table, p.nUid), 20) << "no round ended";
    }
}

} // namespace

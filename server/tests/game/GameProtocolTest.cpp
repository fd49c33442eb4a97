// Conformance of the game server's lobby and room messages, with real TCP clients on loopback.
#include "GameTable.h"

namespace {

// The spelling is that of the messages: "avater_url" and "creadit" must stay as they are, or the
// lookups fail.
const char* const kPlayerKeys[] = {"uid",         "nike_name", "sex",     "avater_url",
                                   "room_ticket", "integral",  "creadit", "login_ip",
                                   "score",       "seatid",    "status",  "online"};

// Checks that each key is present, then that three of them are strings. The second step is needed
// because isMember() also accepts a key whose value is null.
void expectPlayerRecord(const Json::Value& p)
{
    for (const char* key : kPlayerKeys) EXPECT_TRUE(p.isMember(key)) << key;
    EXPECT_TRUE(p["nike_name"].isString());
    EXPECT_TRUE(p["login_ip"].isString());
    EXPECT_TRUE(p["avater_url"].isString());
}

TEST(GameProtocol, HeartbeatAndProbeAreEchoed)
{
    GameTable table;
    auto& p = table.join("dev-a");
    // Sent with uid 0: a heartbeat is answered without naming a player.
    p.pClient->send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    ASSERT_TRUE(p.pClient->waitFor(TcpCmd::HEARTBEAT, beat));
    // The probe must come back with the beat_time it was sent with.
    Json::Value probe = request(TcpCmd::SIGNAL_PROBE, p.nUid);
    probe["beat_time"] = 123456;
    p.pClient->send(probe);
    Json::Value echo;
    ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SIGNAL_PROBE, echo));
    EXPECT_EQ(echo["beat_time"].asInt(), 123456);
}

// Room id 0 stands for sitting nowhere. The same connection asks before and after the room is
// created, so the answer must follow the player's current seat.
TEST(GameProtocol, CheckInNamesTheRoomThePlayerSitsIn)
{
    GameTable table;
    auto& p = table.join("dev-a");
    p.pClient->send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, p.nUid));
    Json::Value answer;
    ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_CHECK_IN, answer));
    EXPECT_EQ(answer["roomid"].asInt(), 0);
    // createRoom() returns after the entry was answered, so the second check-in cannot run ahead
    // of the seating.
    int roomId = table.createRoom();
    p.pClient->send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, p.nUid));
    ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_CHECK_IN, answer));
    EXPECT_EQ(answer["roomid"].asInt(), roomId);
}

TEST(GameProtocol, ThreePlayersJoinAndEveryoneSeesTheSeats)
{
    GameTable table;
    for (const char* udid : {"dev-a", "dev-b", "dev-c"}) table.join(udid);
    // Neither value is createRoom()'s default (8 and 1), so the broadcast checked below must carry
    // what was asked for.
    int roomId = table.createRoom(16, 2);
    EXPECT_GE(roomId, 100000);
    EXPECT_LE(roomId, 999999);
    // Each entry is awaited before the next is sent, which fixes the seats: the creator has 0, b
    // gets 1 and c gets 2.
    for (int i = 1; i < 3; ++i) {
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
        Json::Value entered;
        ASSERT_TRUE(table.players[i].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
        EXPECT_EQ(entered["roomid"].asInt(), roomId);
        EXPECT_EQ(entered["seatid"].asInt(), i);
    }
    for (auto& p : table.players) {
        Json::Value bc;
        // Each entry is broadcast to those in the room, and the pointer difference is the player's
        // index. So a reads 3 broadcasts, b reads 2 and c reads 1, and the last one read by each
        // lists all three players.
        for (int n = 0; n < 3 - (&p - &table.players[0]); ++n)
            ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_ROOM_BC, bc));
        EXPECT_EQ(bc["roomid"].asInt(), roomId);
        EXPECT_EQ(bc["game_type"].asInt(), 2);
        EXPECT_EQ(bc["board_choose"].asInt(), 16);
        EXPECT_EQ(bc["do_dissolution"].asInt(), 0);
        ASSERT_EQ(bc["players"].size(), 3u);
        for (const Json::Value& rec : bc["players"]) expectPlayerRecord(rec);
    }
    // Entering again (the hall's re-entry) answers the snapshot instead of a second seat.
    table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, roomId));
    // The snapshot must still list three players: b keeps his seat and is not added again.
    Json::Value snapshot;
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_REBIND, snapshot));
    EXPECT_EQ(snapshot["players"].size(), 3u);
}

// One way for the fourth player to be refused. The two flags choose an entry into a missing or a
// full room; with both false he tries to create a room with nBoardChoose rounds.
struct RefusalCase {
    const char* name;
    // Applies to the whole server, so the "room full" case needs enough for a to create the room
    // first.
    int nStartTickets;
    int nBoardChoose;
    bool bJoinMissingRoom;
    bool bJoinFullRoom;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AnswerBackToHallWithAReason)
{
    const RefusalCase& c = GetParam();
    server::ServerOptions options = TestServer::testOptions();
    options.nStartTickets = c.nStartTickets;
    GameTable table(options);
    for (const char* udid : {"a", "b", "c", "d"}) table.join(udid);
    WireClient& last = *table.players[3].pClient;
    if (c.bJoinMissingRoom) {
        // The server is new and no room was created in this branch, so the number belongs to none.
        last.send(table.enterRequest(table.players[3].nUid, 123456));
    } else if (c.bJoinFullRoom) {
        // The creator, b and c take the three seats, and d asks once c is in.
        int roomId = table.createRoom();
        for (int i = 1; i < 3; ++i)
            table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
        Json::Value entered;
        ASSERT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
        last.send(table.enterRequest(table.players[3].nUid, roomId));
    } else {
        // Creating fails here for want of tickets (0 for 8 rounds, 1 for 16) or for the round
        // count: 7 is refused although there are 20 tickets.
        Json::Value m = table.server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, table.players[3].nUid);
        m["board_choose"] = c.nBoardChoose;
        m["game_type"] = 1;
        last.send(m);
    }
    Json::Value refusal;
    ASSERT_TRUE(last.waitFor(TcpCmd::SRV_BACK_TO_HALL, refusal)) << c.name;
    // The refusals share one message code and differ in their text, so the test asks for some
    // reason and does not fix the wording.
    EXPECT_TRUE(refusal["err_msg"].isString());
    EXPECT_FALSE(refusal["err_msg"].asString().empty());
    // The refusal must leave the connection usable, since the check-in goes over the same one.
    last.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players[3].nUid));
    Json::Value checkIn;
    ASSERT_TRUE(last.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), 0) << "a refused player sits nowhere";
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         ::testing::Values(RefusalCase{"no such room", 20, 8, true, false},
                                           RefusalCase{"room full", 20, 8, false, true},
                                           RefusalCase{"no tickets", 0, 8, false, false},
                                           RefusalCase{"too few tickets for 16", 1, 16, false,
                                                       false},
                                           RefusalCase{"bad round count", 20, 7, false, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "no such room" becomes "no_such_room". Names must still
                             // differ after that. The cast is needed because isalnum() is
                             // undefined for negative char values.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(GameProtocol, TheRoomSeesWhenAPlayerGoesOfflineAndComesBack)
{
    GameTable table;
    table.join("a");
    table.join("b");
    int roomId = table.createRoom();
    table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, roomId));
    WireClient& a = *table.players[0].pClient;
    // Gives b's online flag from a broadcast, or -1 when b is not listed, so that a missing record
    // cannot pass for offline.
    auto onlineOfB = [&](Json::Value& bc) {
        for (const Json::Value& p : bc["players"])
            if (p["uid"].asInt() == table.players[1].nUid) return p["online"].asInt();
        return -1;
    };
    Json::Value bc;
    // The first broadcast comes from a's own entry and the second from b's; b is listed from the
    // second on.
    ASSERT_TRUE(a.waitFor(TcpCmd::SRV_ROOM_BC, bc));
    ASSERT_TRUE(a.waitFor(TcpCmd::SRV_ROOM_BC, bc));
    EXPECT_EQ(onlineOfB(bc), 1);
    // The link is cut without a leave message. The 0 expected below also shows that b is still
    // listed and keeps his seat.
    table.players[1].pClient->close();
    ASSERT_TRUE(a.waitFor(TcpCmd::SRV_ROOM_BC, bc));
    EXPECT_EQ(onlineOfB(bc), 0);
    WireClient back;
    ASSERT_TRUE(back.connect(table.server.gamePort()));
    // The check-in alone puts b back online; he does not enter the room again.
    back.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, table.players[1].nUid));
    ASSERT_TRUE(a.waitFor(TcpCmd::SRV_ROOM_BC, bc));
    EXPECT_EQ(onlineOfB(bc), 1);
}

TEST(GameProtocol, ChatVoiceAndTheSameIpReminderReachTheRoom)
{
    GameTable table;
    table.join("a");
    table.join("b");
    int roomId = table.createRoom();
    table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, roomId));
    Json::Value remind;
    // Both clients connect over loopback and share one address, which sets off the reminder. It
    // goes to the one entering and, below, to the one already seated.
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_SAME_IP_REMIND, remind));
    EXPECT_EQ(remind["remind_ip"].asString(), "127.0.0.1");
    EXPECT_TRUE(remind["remind_name"].isString());
    ASSERT_TRUE(table.players[0].pClient->waitFor(TcpCmd::SRV_SAME_IP_REMIND, remind));

    Json::Value chat = request(TcpCmd::REQ_CHAT, table.players[0].nUid, roomId);
    chat["type"] = 3;
    chat["tag"] = -1;
    chat["message"] = "你好";
    table.players[0].pClient->send(chat);
    // The clip must be uploaded as b, who sends the message: links not issued to the sender are
    // dropped, as the next test shows.
    const std::string url = table.uploadClip(table.players[1].nUid);
    Json::Value voice = request(TcpCmd::REQ_VOICE_CHAT, table.players[1].nUid, roomId);
    voice["time_sec"] = 4500;
    voice["sound_url"] = url;
    table.players[1].pClient->send(voice);
    // The senders are in this loop too: each gets his own message back, with the speaker given by
    // seat, 0 for a and 1 for b.
    for (auto& p : table.players) {
        Json::Value got;
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_NORMAL_CHAT, got));
        EXPECT_EQ(got["seatid"].asInt(), 0);
        EXPECT_EQ(got["type"].asInt(), 3);
        EXPECT_EQ(got["message"].asString(), "你好");
        ASSERT_TRUE(p.pClient->waitFor(TcpCmd::SRV_VOICE_CHAT, got));
        EXPECT_EQ(got["seatid"].asInt(), 1);
        EXPECT_EQ(got["time_sec"].asInt(), 4500);
        EXPECT_EQ(got["sound_url"].asString(), url);
    }
}

// Other clients fetch a voice link: only those this server issued for the sender's own clips
// reach them.
TEST(GameProtocol, VoiceLinksThisServerDidNotIssueAreDropped)
{
    GameTable table;
    table.join("a");
    table.join("b");
    int roomId = table.createRoom();
    ASSERT_TRUE(table.enter(table.players[1], roomId));
    const std::string own = table.uploadClip(table.players[0].nUid);
    const std::string others = table.uploadClip(table.players[1].nUid);
    // Cuts the link into parts for the forgeries. For one ending in :8080/voice/x.amr, port is
    // ":8080" with its colon and name is "/voice/x.amr".
    const std::string port = own.substr(own.rfind(':'), own.find("/voice/") - own.rfind(':'));
    const std::string name = own.substr(own.find("/voice/"));
    // Each link is wrong in its own way: another player's clip, another host, another port, a name
    // that was not issued, another scheme, and the right link with a query added.
    for (const std::string& forged :
         {others, "http://198.51.100.7" + port + name, "http://127.0.0.1:1" + name,
          own.substr(0, own.find("/voice/")) + "/voice/0123456789abcdef0123456789abcdef.amr",
          std::string("file:///etc/passwd"), own + "?x"}) {
        Json::Value voice = request(TcpCmd::REQ_VOICE_CHAT, table.players[0].nUid, roomId);
        voice["time_sec"] = 3;
        voice["sound_url"] = forged;
        table.players[0].pClient->send(voice);
    }
    // The genuine link goes last on the same connection, so its arrival shows that the forged ones
    // were already handled, and no timeout has to prove their absence.
    Json::Value voice = request(TcpCmd::REQ_VOICE_CHAT, table.players[0].nUid, roomId);
    voice["time_sec"] = 3;
    voice["sound_url"] = own;
    table.players[0].pClient->send(voice);
    Json::Value got;
    // A forged link that got through would reach b first and fail the comparison.
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_VOICE_CHAT, got));
    EXPECT_EQ(got["sound_url"].asString(), own) << "the forged ones before it were dropped";
}

} // namespace

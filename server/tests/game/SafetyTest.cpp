// What the game server refuses: other uids, other rooms, moves out of turn or with tiles not
// held, unknown users and malformed frames — refused without effect, never a crash.
#include "GameTable.h"
#include "game/ClientConnection.h"

#include <set>

namespace {

// Sends requests the server must turn down and checks that players notice no effect. The answers
// differ: a wrong move brings the sender a SRV_REBIND snapshot, a bad create brings
// SRV_BACK_TO_HALL, and forged or unreadable messages get silence. Silence is checked with a
// heartbeat on the same connection, whose echo shows that what was sent before it has been dealt
// with. Valid requests afterwards, such as a real chat or a proper discard, show that the game
// goes on from an unchanged state.
int firstTileNotIn(const Json::Value& hole)
{
    std::set<int> held;
    for (const Json::Value& t : hole) held.insert(t.asInt());
    // Takes the lowest code that is not held: with 31, 32 and 34 in hand it is 33. The list has 21
    // codes and a hand has at most 14 tiles here, so one is always found, and 0 is left for a hand
    // that holds them all.
    for (int code :
         {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52, 53, 54, 55, 56, 57, 58, 59, 71, 81, 91})
        if (!held.count(code)) return code;
    return 0;
}

bool heartbeatAnswered(WireClient& c)
{
    c.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    return c.waitFor(TcpCmd::HEARTBEAT, beat, 2000);
}

// uid and room are free parameters, independent of the connection that sends the message, so a
// test can make them disagree.
Json::Value chat(int uid, int roomId, const char* text)
{
    Json::Value m = request(TcpCmd::REQ_CHAT, uid, roomId);
    m["type"] = 3;
    m["tag"] = -1;
    m["message"] = text;
    return m;
}

TEST(Safety, RequestsForAnotherUidOrAnotherRoomAreIgnored)
{
    GameTable table;
    for (const char* udid : {"a", "b", "c"}) table.join(udid);
    int roomA = table.createRoom();
    // createRoom() would act as players[0], who already sits in the first room, so the second room
    // needs a request of its own from players[2].
    Json::Value create = table.server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, table.players[2].nUid);
    create["board_choose"] = 8;
    create["game_type"] = 1;
    table.players[2].pClient->send(create);
    Json::Value entered;
    ASSERT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
    int roomC = entered["roomid"].asInt();
    table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, roomA));
    // b must be seated before a speaks in b's name; otherwise the message could be dropped just
    // because b is not in the room.
    ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));

    WireClient& a = *table.players[0].pClient;
    a.send(chat(table.players[1].nUid, roomA, "forged uid")); // a speaks as b
    a.send(chat(table.players[0].nUid, roomC, "other room")); // a speaks into c's room
    // Makes sure that both forged messages have been handled before b speaks on another socket.
    // Without it "real" could arrive first and hide a forged chat coming after it.
    ASSERT_TRUE(heartbeatAnswered(a));
    table.players[1].pClient->send(chat(table.players[1].nUid, roomA, "real"));
    Json::Value got;
    ASSERT_TRUE(a.waitFor(TcpCmd::SRV_NORMAL_CHAT, got));
    EXPECT_EQ(got["message"].asString(), "real");
    // If a's message had reached this room, it would be the first chat here, ahead of "own room".
    table.players[2].pClient->send(chat(table.players[2].nUid, roomC, "own room"));
    ASSERT_TRUE(table.players[2].pClient->waitFor(TcpCmd::SRV_NORMAL_CHAT, got));
    EXPECT_EQ(got["message"].asString(), "own room");
}

TEST(Safety, AnUnknownUserGetsNoAnswer)
{
    GameTable table;
    WireClient c;
    ASSERT_TRUE(c.connect(table.server.gamePort()));
    c.send(request(TcpCmd::REQ_CHECK_IN, 424242));
    ASSERT_TRUE(heartbeatAnswered(c));
    // By the time the echo is in, an answer to the check-in would be in the inbox too, so its
    // absence can be checked without waiting for a timeout.
    for (const Json::Value& m : c.inbox()) EXPECT_NE(m["cmd"].asInt(), TcpCmd::SRV_CHECK_IN);
}

TEST(Safety, MovesOutOfTurnOrWithTilesNotHeldAreRefusedAndResynchronised)
{
    GameTable table;
    for (const char* udid : {"a", "b", "c"}) table.join(udid);
    int roomId = table.createRoom();
    for (int i = 1; i < 3; ++i)
        table.players[i].pClient->send(table.enterRequest(table.players[i].nUid, roomId));
    for (auto& p : table.players) p.pClient->send(request(TcpCmd::REQ_READY, p.nUid, roomId));
    Json::Value start;
    WireClient& banker = *table.players[0].pClient;
    WireClient& other = *table.players[1].pClient;
    ASSERT_TRUE(banker.waitFor(TcpCmd::SRV_GAME_START, start));
    Json::Value draw;
    ASSERT_TRUE(banker.waitFor(TcpCmd::SRV_GET_ONE_MJ, draw));
    Json::Value hole = start["players"][0]["hole_mjs"];
    // The drawn tile belongs to the banker's hand as well. Left out, it could be picked as the
    // tile not held, and the discard would then be legal.
    hole.append(draw["mj"]);

    Json::Value bad = request(TcpCmd::REQ_OUT_MJ, table.players[0].nUid, roomId);
    bad["out_mj"] = firstTileNotIn(hole);
    banker.send(bad);
    Json::Value snap;
    ASSERT_TRUE(banker.waitFor(TcpCmd::SRV_REBIND, snap));
    Json::Value outOfTurn = request(TcpCmd::REQ_OUT_MJ, table.players[1].nUid, roomId);
    // A tile that b really holds, so that the turn is the only thing wrong with the move.
    outOfTurn["out_mj"] = start["players"][1]["hole_mjs"][0];
    other.send(outOfTurn);
    ASSERT_TRUE(other.waitFor(TcpCmd::SRV_REBIND, snap));
    Json::Value notATile = request(TcpCmd::REQ_LIANG_DAO, table.players[0].nUid, roomId);
    notATile["out_mj"] = "thirty-one";
    notATile["gai_mjs"] = "all";
    banker.send(notATile);
    ASSERT_TRUE(heartbeatAnswered(banker));
    // Refused moves are not announced: b must have received no discard up to this point.
    for (const Json::Value& m : other.inbox()) EXPECT_NE(m["cmd"].asInt(), TcpCmd::SRV_OUT_ONE_MJ);

    Json::Value good = request(TcpCmd::REQ_OUT_MJ, table.players[0].nUid, roomId);
    // The tile just drawn is certain to be in the hand. That it is accepted shows that the refused
    // moves neither used up the banker's turn nor changed the hand.
    good["out_mj"] = draw["mj"];
    banker.send(good);
    Json::Value out;
    ASSERT_TRUE(other.waitFor(TcpCmd::SRV_OUT_ONE_MJ, out));
    EXPECT_EQ(out["out_mj"], draw["mj"]);
    EXPECT_EQ(out["seatid"].asInt(), 0);
    EXPECT_TRUE(out["mjs_info"].isMember("hole_mjs"));
}

TEST(Safety, FieldsOfTheWrongTypeAreRefusedWithoutHarm)
{
    GameTable table;
    auto& p = table.join("a");
    WireClient& c = *p.pClient;
    Json::Value create = table.server.lobbyRequest(TcpCmd::REQ_CREATE_ROOM, p.nUid);
    // JsonCpp's asInt() throws for text, arrays and objects, so the server cannot simply convert
    // such fields. Here the player gets a refusal to read.
    create["board_choose"] = "eight";
    create["game_type"] = Json::Value(Json::arrayValue);
    c.send(create);
    Json::Value refusal;
    ASSERT_TRUE(c.waitFor(TcpCmd::SRV_BACK_TO_HALL, refusal));
    // The same player can create a room right after the refusal, so the bad request left nothing
    // behind.
    int roomId = table.createRoom();
    Json::Value vote = request(TcpCmd::REQ_DISSOLUTION_CONFIRM, p.nUid, roomId);
    vote["confirm"] = "yes";
    c.send(vote);
    Json::Value rob = request(TcpCmd::REQ_QIANG_GANG_HU, p.nUid);
    rob["roomid"] = "123456";
    rob["opt"] = Json::Value(Json::objectValue);
    c.send(rob);
    Json::Value enter = table.server.lobbyRequest(TcpCmd::REQ_ENTER_ROOM, p.nUid);
    // Of a numeric type, but far beyond the largest int of 2,147,483,647.
    enter["roomid"] = 1.5e12;
    c.send(enter);
    Json::Value chat = request(TcpCmd::REQ_CHAT, p.nUid, roomId);
    chat["type"] = "3";
    c.send(chat);
    Json::Value uidText = request(TcpCmd::REQ_CHECK_IN, 0);
    uidText["uid"] = "1";
    c.send(uidText);
    // The five requests above are not checked for answers of their own; the echo shows that the
    // connection survived them.
    EXPECT_TRUE(heartbeatAnswered(c));
}

TEST(Safety, MalformedPayloadsAreIgnoredAndAnOversizedFrameClosesOnlyThatConnection)
{
    GameTable table;
    auto& p = table.join("a");
    WireClient& c = *p.pClient;
    // The four payloads are plain text, an array where an object is needed, an object without a
    // command, and nothing at all. Their frames are well formed, so the server still knows where
    // the next one begins.
    c.sendRaw(TcpFrame::encodeFrame("this is not json"));
    c.sendRaw(TcpFrame::encodeFrame("[1, 2, 3]"));
    c.sendRaw(TcpFrame::encodeFrame("{\"no_cmd\": true}"));
    c.sendRaw(TcpFrame::encodeFrame(""));
    // Deep enough to make the JSON parser throw.
    c.sendRaw(TcpFrame::encodeFrame("{\"cmd\": 2, \"x\": " + std::string(1001, '[') +
                                    std::string(1001, ']') + "}"));
    ASSERT_TRUE(heartbeatAnswered(c)) << "the stream continues after ignored payloads";

    WireClient hostile;
    ASSERT_TRUE(hostile.connect(table.server.gamePort()));
    unsigned char header[4];
    // One byte over the limit, and no body follows, so the server has to refuse on the announced
    // length alone instead of waiting for the data.
    TcpFrame::writeLength(server::ClientConnection::kMaxFrameBytes + 1, header);
    hostile.sendRaw(std::string(reinterpret_cast<char*>(header), 4));
    Json::Value ignored;
    EXPECT_FALSE(hostile.next(ignored, 3000));
    // next() also returns false when nothing arrives in time, so this check is what tells a closed
    // connection from a silent one.
    EXPECT_TRUE(hostile.closedByPeer());
    EXPECT_TRUE(heartbeatAnswered(c)) << "other connections carry on";
}

} // namespace

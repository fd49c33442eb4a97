// What a hostile game client can no longer do: hold connections that finish no frame, pin
// memory with unfinished frames, crowd out others past the connection cap, or act for a
// seated player without that player's session key. The server keeps serving others after each.
#include "GameTable.h"
#include "RawTcp.h"

#include "wire/TcpFrame.h"

namespace {

// Misuses the game server with unfinished frames, too many connections, nested payloads and
// check-ins under another player's uid, then checks which connection is closed and which is still
// served. Limits under test are lowered through the settings given to TestServer, so a few seconds
// or bytes reach them. RawTcp is used where a frame must stay incomplete, WireClient where whole
// messages are exchanged. heartbeatAnswered() is the shared probe: a heartbeat needs no login, so
// its echo shows that a connection is being served.
bool heartbeatAnswered(WireClient& c, int timeoutMs = 3000)
{
    c.send(request(TcpCmd::HEARTBEAT, 0));
    Json::Value beat;
    return c.waitFor(TcpCmd::HEARTBEAT, beat, timeoutMs);
}

// Builds the length prefix alone, so that a test can announce a body it does not send in full. The
// explicit size of 4 is needed because the prefix can contain zero bytes, at which a plain C
// string would end.
std::string frameHeader(uint32_t length)
{
    unsigned char header[4];
    TcpFrame::writeLength(length, header);
    return std::string(reinterpret_cast<char*>(header), 4);
}

server::ServerOptions options() { return TestServer::testOptions(); }

TEST(HostileClient, ConnectionsThatCompleteNoFrameInTimeAreClosed)
{
    Json::Value settings;
    settings["frame_timeout_s"] = 1;
    TestServer server(options(), "", settings);
    RawTcp idle, drip;
    ASSERT_TRUE(idle.connect(server.gamePort()));
    ASSERT_TRUE(drip.connect(server.gamePort()));
    WireClient beating;
    ASSERT_TRUE(beating.connect(server.gamePort()));
    // Announces 64 bytes, of which the loop sends at most 15, so the frame cannot complete and the
    // close has to come from the timeout.
    drip.send(frameHeader(64));
    // Fifteen passes of up to 200 ms give about 3 s against a limit of 1 s. The steady trickle
    // shows that new bytes do not extend the time a frame may take, while the other client
    // completes a frame in every pass and stays connected.
    for (int i = 0; i < 15 && !drip.closedByPeer(); ++i) {
        drip.send("x"); // a byte at a time, never the whole frame
        drip.readUntilClosed(200);
        EXPECT_TRUE(heartbeatAnswered(beating)) << "heartbeats keep a connection";
    }
    EXPECT_TRUE(drip.closedByPeer());
    // This connection has sent nothing at all, so its time must run without a first byte to start
    // it.
    idle.readUntilClosed(3000);
    EXPECT_TRUE(idle.closedByPeer());
    EXPECT_TRUE(heartbeatAnswered(beating));
}

TEST(HostileClient, UnfinishedFramesOverTheBudgetCloseTheirConnection)
{
    Json::Value settings;
    settings["pending_frame_budget_bytes"] = 4096;
    TestServer server(options(), "", settings);
    WireClient normal;
    ASSERT_TRUE(normal.connect(server.gamePort()));
    RawTcp hog;
    ASSERT_TRUE(hog.connect(server.gamePort()));
    // The announced 204800 bytes stay incomplete, and the 8192 sent are twice the budget of 4096.
    hog.send(frameHeader(200 * 1024) + std::string(8192, 'x'));
    hog.readUntilClosed(3000);
    EXPECT_TRUE(hog.closedByPeer());
    EXPECT_TRUE(heartbeatAnswered(normal));
}

TEST(HostileClient, AtTheConnectionCapNewClientsWaitUntilOneCloses)
{
    Json::Value settings;
    settings["max_connections"] = 3;
    TestServer server(options(), "", settings);
    std::vector<std::unique_ptr<WireClient>> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(std::make_unique<WireClient>());
        ASSERT_TRUE(crowd.back()->connect(server.gamePort()));
        // connect() can succeed while the connection still waits in the system's backlog. The echo
        // proves that the server has accepted it and that it counts towards the cap.
        ASSERT_TRUE(heartbeatAnswered(*crowd.back()));
    }
    WireClient late;
    ASSERT_TRUE(late.connect(server.gamePort())) << "waits in the backlog";
    // No answer is expected, so the full wait is spent and kept to 300 ms. The heartbeat stays
    // queued in the socket, and the later check may be met by its echo or by that of the second
    // one.
    EXPECT_FALSE(heartbeatAnswered(late, 300));
    crowd.front()->close();
    EXPECT_TRUE(heartbeatAnswered(late));
}

TEST(HostileClient, ADeeplyNestedFrameBeforeAnyLoginIsIgnored)
{
    TestServer server;
    WireClient hostile, normal;
    ASSERT_TRUE(hostile.connect(server.gamePort()));
    ASSERT_TRUE(normal.connect(server.gamePort()));
    // Neither payload is valid JSON, but both frames carry their correct length. The server can
    // therefore drop the content and find the next frame, which the heartbeat on the same
    // connection confirms.
    hostile.sendRaw(TcpFrame::encodeFrame(std::string(1001, '[')));
    hostile.sendRaw(TcpFrame::encodeFrame("{\"cmd\": 1000, \"x\": " + std::string(5000, '{')));
    EXPECT_TRUE(heartbeatAnswered(hostile));
    EXPECT_TRUE(heartbeatAnswered(normal));
}

// A seated player "a" in a room with "b"; someone else connects and claims a's uid.
class SeatTakeover : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.join("a");
        table.join("b");
        m_nRoomId = table.createRoom();
        table.players[1].pClient->send(table.enterRequest(table.players[1].nUid, m_nRoomId));
        Json::Value entered;
        // b's entry must be confirmed before a test starts, otherwise a chat could go out before b
        // is in the room to receive it. A failure here keeps the test body from running.
        ASSERT_TRUE(table.players[1].pClient->waitFor(TcpCmd::SRV_ENTER_ROOM_UC, entered));
    }
    int uidA() const { return table.players[0].nUid; }
    // The message is the same whichever socket sends it, so whether it is delivered depends on
    // what the server knows about the connection and not on the uid inside.
    Json::Value chatAsA(const std::string& text) const
    {
        Json::Value m = request(TcpCmd::REQ_CHAT, uidA(), m_nRoomId);
        m["type"] = 3;
        m["tag"] = -1;
        m["message"] = text;
        return m;
    }
    // The next chat that b sees.
    std::string chatSeenByB()
    {
        // Empty when no chat arrives in time; the tests expect no empty text, so a timeout cannot
        // pass as a match.
        Json::Value got;
        return table.players[1].pClient->waitFor(TcpCmd::SRV_NORMAL_CHAT, got)
            ? got["message"].asString()
            : std::string();
    }

    GameTable table;
    int m_nRoomId = 0;
};

TEST_F(SeatTakeover, AWrongKeyIsRefusedAndTheRealPlayerKeepsTheSeat)
{
    // The last entry is a key the server did issue, but to b: a key has to belong to the uid it is
    // presented with, not merely exist.
    const std::string keys[] = {"", "00000000000", std::string(32, '0'),
                                table.server.keyOf(table.players[1].nUid)};
    for (const std::string& key : keys) {
        WireClient thief;
        ASSERT_TRUE(thief.connect(table.server.gamePort()));
        Json::Value claim = request(TcpCmd::REQ_CHECK_IN, uidA());
        claim["skey"] = key;
        thief.send(claim);
        Json::Value refusal;
        ASSERT_TRUE(thief.waitFor(TcpCmd::SRV_BACK_TO_HALL, refusal)) << "key '" << key << "'";
        EXPECT_FALSE(refusal["err_msg"].asString().empty());
        thief.send(chatAsA("forged"));
        // The key is part of the text so that each pass waits for its own message and cannot be
        // satisfied by an earlier one.
        table.players[0].pClient->send(chatAsA("real " + key));
        EXPECT_EQ(chatSeenByB(), "real " + key) << "the thief's chat never arrives";
    }
    EXPECT_TRUE(heartbeatAnswered(*table.players[0].pClient));
}

TEST_F(SeatTakeover, TheRightKeyTakesTheSeatOverAndTheOldConnectionIsToldAndClosed)
{
    WireClient& old = *table.players[0].pClient;
    WireClient fresh;
    ASSERT_TRUE(fresh.connect(table.server.gamePort()));
    fresh.send(table.server.lobbyRequest(TcpCmd::REQ_CHECK_IN, uidA()));
    Json::Value checkIn;
    ASSERT_TRUE(fresh.waitFor(TcpCmd::SRV_CHECK_IN, checkIn));
    EXPECT_EQ(checkIn["roomid"].asInt(), m_nRoomId);
    Json::Value told;
    ASSERT_TRUE(old.waitFor(TcpCmd::SRV_BACK_TO_HALL, told));
    EXPECT_FALSE(told["err_msg"].asString().empty());
    // The end of the stream shows only after the remaining data has been read, so the old
    // connection is drained before the check.
    while (old.pump(3000)) {}
    EXPECT_TRUE(old.closedByPeer());
    fresh.send(chatAsA("from the new connection"));
    EXPECT_EQ(chatSeenByB(), "from the new connection");
}

} // namespace

// The connection: framing both ways, bad input, silence, losses and reconnects.
#include <json/reader.h>
#include <json/writer.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Tcp/TcpMsg.h"
#include "TcpClientFixture.h"
#include "Utility/LogUtility.h"
#include "wire/TcpFrame.h"
#include "wire/TcpMessageCodes.h"

namespace {

using namespace std::chrono_literals;

class TcpClientConnectionTest : public TcpClientFixture {
protected:
    bool received(std::size_t nCount)
    {
        return pump([&] { return m_receiver.m_vecOffered.size() >= nCount; });
    }
};

std::string frameOf(int nCmd, const std::string& strExtra = "")
{
    return TcpFrame::encodeFrame("{\"cmd\":" + std::to_string(nCmd) + strExtra + "}");
}

} // namespace

TEST_F(TcpClientConnectionTest, MergedAndSplitFramesArriveWholeAndInOrder)
{
    connect();
    const std::string strMerged = frameOf(2005) + frameOf(2004);
    const std::string strSplit = frameOf(2003, ",\"roomid\":123456");
    // While the split frame trickles in, requests go out on the same connection.
    std::thread sender([this] {
        for (int i = 0; i < 20; ++i) {
            m_pClient->postMsgNoResponse(request(TcpCmd::REQ_CHAT));
        }
    });
    ASSERT_TRUE(m_server.sendRaw(strMerged));
    ASSERT_TRUE(m_server.sendInPieces(strSplit, {2, 4, 11}, 5ms));
    sender.join();
    ASSERT_TRUE(received(3));
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{2005, 2004, 2003}));
    EXPECT_TRUE(m_server.waitForReceived(20));
}

TEST_F(TcpClientConnectionTest, OutgoingPrefixIsTheUnmaskedLengthAndTextIsMasked)
{
    connect(TcpClientSettings()); // no heartbeat before the request
    TcpMsg* pMsg = request(TcpCmd::REQ_PENG);
    const std::string strText = pMsg->getText();
    m_pClient->postMsgNoResponse(pMsg);
    ASSERT_TRUE(m_server.waitForReceived(1));
    const std::string strBytes = m_server.getReceivedBytes();
    ASSERT_EQ(strBytes.size(), 4 + strText.size());
    EXPECT_EQ(TcpFrame::readLength(reinterpret_cast<const unsigned char*>(strBytes.data())),
              strText.size());
    std::string strPayload = strBytes.substr(4);
    EXPECT_NE(strPayload, strText);
    TcpFrame::xorData(strPayload);
    EXPECT_EQ(strPayload, strText);
}

TEST_F(TcpClientConnectionTest, BadFramesAreDroppedAndLaterFramesStillArrive)
{
    connect();
    ASSERT_TRUE(m_server.sendRaw(TcpFrame::encodeFrame("") + TcpFrame::encodeFrame("{oops") +
                                 TcpFrame::encodeFrame("{\"no_cmd\":1}") + frameOf(2028)));
    ASSERT_TRUE(received(1));
    pumpFor(20ms);
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{2028}));
}

TEST_F(TcpClientConnectionTest, FrameLargerThanTheInitialBufferArrives)
{
    connect();
    ASSERT_TRUE(m_server.sendRaw(frameOf(2017, ",\"pad\":\"" + std::string(200000, 'x') + "\"")));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{2017}));
}

TEST_F(TcpClientConnectionTest, HeartbeatAnswersKeepTheConnectionButNeverReachTheReceiver)
{
    // The server answers every heartbeat; silence never reaches the drop threshold.
    m_server.setFrameHandler([](ScriptedGameServer& server, const std::string& strPayload) {
        Json::Value message;
        if (Json::Reader().parse(strPayload, message) &&
            message["cmd"].asInt() == TcpCmd::HEARTBEAT) {
            server.sendFrame("{\"cmd\":1}");
        }
    });
    TcpClientSettings settings = fastSettings();
    settings.m_dropSilence = std::chrono::milliseconds(500); // room for a slow (sanitized) run
    connect(settings);
    pumpFor(800ms);
    sendCmd(TcpCmd::SRV_NORMAL_CHAT);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(m_receiver.m_vecOffered, (std::vector<int>{TcpCmd::SRV_NORMAL_CHAT}));
    EXPECT_EQ(m_server.getConnectionCount(), 1);
    EXPECT_GE(m_server.getReceived().size(), 2u); // heartbeats went out
}

TEST_F(TcpClientConnectionTest, SilentServerGetsAHeartbeatThenTheConnectionIsRebuilt)
{
    connect();
    ASSERT_TRUE(m_server.waitForReceived(1));
    Json::Value heartbeat;
    ASSERT_TRUE(Json::Reader().parse(m_server.getReceived()[0], heartbeat));
    Json::Value expected;
    expected["cmd"] = 1;
    EXPECT_EQ(heartbeat, expected); // exactly {"cmd": 1}
    ASSERT_TRUE(m_server.waitForConnections(2));
    // The loss is reported like any other, then the new connection.
    ASSERT_TRUE(pump([this] { return m_listener.m_nConnected >= 2; }));
    EXPECT_EQ(m_listener.m_strEvents.substr(0, 3), "oxo");
}

// Bytes of a frame that never completes are no sign of life: the heartbeat goes out and the
// silent server is dropped, whether it stopped mid-frame or trickles a byte now and then.
TEST_F(TcpClientConnectionTest, HalfSentFrameDoesNotHideADeadServer)
{
    const std::string strFrame = frameOf(2005, ",\"seatid\":1,\"mj\":35");
    struct Case {
        const char* m_pName;
        std::vector<std::size_t> m_vecCuts; // the frame's last byte is never sent
        std::chrono::milliseconds m_pause;
    };
    const Case cases[] = {
        {"stops after 6 bytes", {6}, 0ms},
        {"one byte each 40 ms", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 40ms},
    };
    connect();
    for (const Case& c : cases) {
        const int nConnections = m_server.getConnectionCount();
        std::thread trickle([&] {
            m_server.sendInPieces(strFrame.substr(0, strFrame.size() - 1), c.m_vecCuts, c.m_pause);
        });
        EXPECT_TRUE(m_server.waitForConnections(nConnections + 1)) << c.m_pName;
        trickle.join();
        ASSERT_TRUE(pump([this, nConnections] { return m_listener.m_nConnected > nConnections; }))
            << c.m_pName;
    }
    EXPECT_EQ(m_listener.m_strEvents, "oxoxo");
    EXPECT_TRUE(m_receiver.m_vecOffered.empty());
}

// Changes that come faster than frames are each reported, in order: no loss hides behind a
// later one, and no "closed" follows another without a "connected" between.
TEST_F(TcpClientConnectionTest, EveryLossAndReconnectionIsReportedOnceInOrder)
{
    connect();
    // A connection the server drops before the client saw it open is a failed attempt, not a
    // loss: each one is closed only once the client knows it is connected.
    const auto waitUntilConnected = [this] {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (m_pClient->getStatus() != TcpClient::STATUS_CONNECTED) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    };
    for (int n = 2; n <= 4; ++n) { // the main thread runs no frame meanwhile
        m_server.closeConnection();
        ASSERT_TRUE(m_server.waitForConnections(n));
        ASSERT_TRUE(waitUntilConnected());
    }
    m_server.stopListening();
    m_server.closeConnection();
    ASSERT_TRUE(pump([this] { return m_listener.m_strEvents.size() >= 8; }));
    pumpFor(100ms); // refused attempts add nothing
    EXPECT_EQ(m_listener.m_strEvents, "oxoxoxox");
}

TEST_F(TcpClientConnectionTest, SecondInitIsIgnored)
{
    connect();
    m_pClient->init("127.0.0.1", m_server.getPort(), 8);
    EXPECT_EQ(m_pClient->getUid(), 7);
    sendCmd(TcpCmd::SRV_GAME_START);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(m_server.getConnectionCount(), 1);
}

TEST_F(TcpClientConnectionTest, UnresolvableHostKeepsTryingWithoutReporting)
{
    static std::atomic<int> s_nResolveFailures{0};
    static std::atomic<bool> s_bSinkInstalled{false};
    LogUtility::setConsoleSink([](const char* pLine) {
        s_bSinkInstalled = true;
        if (std::strstr(pLine, "could not resolve")) {
            ++s_nResolveFailures;
        }
    });
    TLOG_DEBUG("sink check");
    if (!s_bSinkInstalled) {
        GTEST_SKIP() << "the logger was created earlier in this process";
    }
    m_pClient = TcpClient::create(fastSettings());
    ASSERT_NE(m_pClient, nullptr);
    m_pClient->retain();
    m_pClient->setTcpEventCB(&m_listener);
    m_pClient->init("no-such-host.invalid", 39000, 7);
    EXPECT_TRUE(pump([] { return s_nResolveFailures >= 2; })); // tried again after the pause
    EXPECT_EQ(m_pClient->getStatus(), TcpClient::STATUS_CONNECTING);
    EXPECT_EQ(m_listener.m_nConnected + m_listener.m_nClosed, 0);
}

TEST_F(TcpClientConnectionTest, RefusedFirstConnectReportsClosedOnceThenConnects)
{
    m_server.stopListening();
    startClient();
    ASSERT_TRUE(pump([this] { return m_listener.m_nClosed == 1; }));
    ASSERT_TRUE(m_server.listen());
    ASSERT_TRUE(pump([this] { return m_listener.m_nConnected == 1; }));
    EXPECT_EQ(m_listener.m_nClosed, 1);
}

TEST_F(TcpClientConnectionTest, NoResponseRequestWhileDownIsDropped)
{
    m_server.stopListening();
    startClient();
    m_pClient->postMsgNoResponse(request(TcpCmd::REQ_READY)); // never connected
    m_pClient->postMsgNoResponse(nullptr);
    ASSERT_TRUE(m_server.listen());
    ASSERT_TRUE(pump([this] { return m_listener.m_nConnected == 1; }));
    pumpFor(30ms);
    for (const std::string& strPayload : m_server.getReceived()) {
        EXPECT_EQ(strPayload.find("1014"), std::string::npos); // dropped, not kept for later
    }
}

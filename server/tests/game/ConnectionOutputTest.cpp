// A connection's frames reach its peer whole and in order: those of one loop turn in one write at
// its end, and, when the peer does not take them at once, the rest through the write event, after
// which the frames of later turns go out at the end of their turn again.
#include "game/ClientConnection.h"

#include <event2/event.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class QuietListener : public server::ConnectionListener {
public:
    void onConnectionMessage(server::ClientConnection&, Json::Value&) override {}
    void onConnectionClosed(server::ClientConnection&) override { m_bClosed = true; }
    bool m_bClosed = false;
};

class ConnectionOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBase = event_base_new();
        ASSERT_EQ(event_base_priority_init(m_pBase, 2), 0);
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        m_nPeer = fds[1];
        m_pConn = std::make_unique<server::ClientConnection>(m_pBase, fds[0], 0, "peer", m_listener,
                                                             server::ClientConnection::Limits());
    }
    void TearDown() override
    {
        m_pConn.reset();
        close(m_nPeer);
        event_base_free(m_pBase);
    }
    // Turns of the loop, reading what arrives, until want bytes came (or nothing moves).
    std::string receive(size_t want)
    {
        std::string got;
        for (int idle = 0; got.size() < want && idle < 1000;) {
            event_base_loop(m_pBase, EVLOOP_NONBLOCK);
            char buf[65536];
            const ssize_t n = read(m_nPeer, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, static_cast<size_t>(n));
                idle = 0;
            } else {
                ++idle;
            }
        }
        return got;
    }
    // A frame's bytes as the connection passes them on: any bytes, told apart by number.
    static std::string frame(int n)
    {
        return "<" + std::to_string(n) + std::string(500, 'x') + ">";
    }

    event_base* m_pBase = nullptr;
    int m_nPeer = -1;
    QuietListener m_listener;
    std::unique_ptr<server::ClientConnection> m_pConn;
};

TEST_F(ConnectionOutput, FramesOfOneTurnArriveWholeAndInOrder)
{
    std::string sent;
    for (int i = 0; i < 20; ++i) {
        m_pConn->sendFrame(frame(i));
        sent += frame(i);
    }
    EXPECT_EQ(receive(sent.size()), sent);
}

TEST_F(ConnectionOutput, APeerThatReadsLateGetsEverythingAndLaterTurnsStillFlow)
{
    // More than the socket takes at once: the rest waits for the write event.
    std::string sent;
    for (int i = 0; i < 2000; ++i) {
        m_pConn->sendFrame(frame(i));
        sent += frame(i);
    }
    event_base_loop(m_pBase, EVLOOP_NONBLOCK);
    EXPECT_EQ(receive(sent.size()), sent);
    for (int turn = 0; turn < 3; ++turn) {
        m_pConn->sendFrame(frame(-turn));
        EXPECT_EQ(receive(frame(-turn).size()), frame(-turn)) << "turn " << turn;
    }
    EXPECT_FALSE(m_listener.m_bClosed);
}

TEST_F(ConnectionOutput, SendAndCloseDeliversTheLastMessageThenCloses)
{
    m_pConn->sendFrame(frame(1));
    Json::Value last;
    last["cmd"] = 2026;
    m_pConn->sendAndClose(last, "test");
    const std::string got = receive(frame(1).size() + 4 + 12);
    EXPECT_EQ(got.substr(0, frame(1).size()), frame(1));
    EXPECT_GT(got.size(), frame(1).size()) << "the last message came too";
    EXPECT_TRUE(m_listener.m_bClosed);
}

} // namespace

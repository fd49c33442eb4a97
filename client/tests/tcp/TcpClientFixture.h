// A TcpClient against a ScriptedGameServer, with the main thread driven by the Director in
// stepping mode. Network waits pump frames of (almost) no engine time, so engine time-outs move
// only when a test advances time on purpose.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "ScriptedGameServer.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMsgReceiver.h"

// Consumes the codes it is told to, records every message offered. The fence code is always
// consumed and never recorded: a test sends it last and knows, once it is seen, that all
// frames before it were dispatched.
class RecordingReceiver : public TcpMsgReceiver {
public:
    static constexpr int FENCE_CMD = 2999;
    static int s_nFencesSeen;

    explicit RecordingReceiver(std::set<int> setConsumed = {},
                               std::vector<std::string>* pTrace = nullptr)
        : m_setConsumed(std::move(setConsumed)), m_pTrace(pTrace)
    {
    }
    bool onNewMessageReceive(Json::Value& message) override;

    std::vector<int> m_vecOffered;
    std::vector<int> m_vecConsumed;
    bool m_bConsumeAll = false;

private:
    std::set<int> m_setConsumed;
    std::vector<std::string>* m_pTrace;
};

class RecordingListener : public TcpEventCB {
public:
    void onTcpConnected() override
    {
        ++m_nConnected;
        m_strEvents += 'o';
    }
    void onTcpClosed() override
    {
        ++m_nClosed;
        m_strEvents += 'x';
    }
    int m_nConnected = 0;
    int m_nClosed = 0;
    std::string m_strEvents; // in order: 'o' connected, 'x' closed
};

class TcpClientFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shortened event-thread intervals (the engine-time ones keep their values).
    static TcpClientSettings fastSettings();
    void startClient(const TcpClientSettings& settings = fastSettings());
    // Starts the client and waits until the listener heard "connected".
    void connect(const TcpClientSettings& settings = fastSettings());

    // Steps frames until the predicate holds; false after a generous real-time bound.
    bool pump(const std::function<bool()>& predicate,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Pumps for a while of real time, letting the network threads run.
    void pumpFor(std::chrono::milliseconds duration);
    // Advances engine time by whole 60-fps frames.
    void advance(float fSeconds);

    TcpMsg* request(int nCmd, std::initializer_list<int> codes = {});
    void send(const Json::Value& message);
    void sendCmd(int nCmd);
    // Sends the frames of these codes in one write, then a fence, and pumps until the fence
    // was dispatched.
    void serverSends(std::initializer_list<int> cmds);

    ScriptedGameServer m_server;
    TcpClient* m_pClient = nullptr;
    RecordingListener m_listener;
    RecordingReceiver m_receiver;
};

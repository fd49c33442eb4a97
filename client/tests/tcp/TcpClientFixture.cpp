/*
 * Drives a real client against a scripted server by polling predicates between engine frames of a
 * microsecond each, so waiting for the network hardly moves engine time and only advance() moves
 * it on purpose. SetUp selects that tiny step, startClient or connect then creates the client and
 * attaches the recording listener and receiver, and TearDown gives the client up before the
 * Director is reset. serverSends ends its batch with a fence and waits for the counter that
 * RecordingReceiver raises.
 */
#include "TcpClientFixture.h"

#include <cmath>
#include <thread>

#include <json/writer.h>

#include "Tcp/TcpMsg.h"
#include "engine/scene/Director.h"
#include "wire/TcpFrame.h"

namespace {
// A full 10 s wait in pump sleeps 200 microseconds per frame, so it steps at most 50000 frames, or
// 0.05 engine seconds.
constexpr double kPumpStep = 1e-6; // engine seconds per pumped frame
}

// Shared by all receivers and not reset by SetUp or TearDown, so compare it with a value read
// earlier, not with a fixed number.
int RecordingReceiver::s_nFencesSeen = 0;

bool RecordingReceiver::onNewMessageReceive(Json::Value& message)
{
    const int nCmd = message["cmd"].asInt();
    if (nCmd == FENCE_CMD) {
        ++s_nFencesSeen;
        return true;
    }
    // Recorded before the decision, so a refused code appears here but not in m_vecConsumed.
    m_vecOffered.push_back(nCmd);
    if (m_pTrace) {
        m_pTrace->push_back("receiver " + std::to_string(nCmd));
    }
    const bool bConsume = m_bConsumeAll || m_setConsumed.count(nCmd) > 0;
    if (bConsume) {
        m_vecConsumed.push_back(nCmd);
    }
    return bConsume;
}

void TcpClientFixture::SetUp()
{
    engine::Director::getInstance()->setStepping(kPumpStep);
    m_receiver.m_bConsumeAll = true;
}

void TcpClientFixture::TearDown()
{
    if (m_pClient) {
        m_pClient->release();
        m_pClient = nullptr;
    }
    engine::Director::getInstance()->reset();
}

TcpClientSettings TcpClientFixture::fastSettings()
{
    TcpClientSettings settings;
    settings.m_heartbeatInterval = std::chrono::milliseconds(100);
    settings.m_heartbeatSilence = std::chrono::milliseconds(20);
    settings.m_dropSilence = std::chrono::milliseconds(250);
    settings.m_reconnectPause = std::chrono::milliseconds(50);
    return settings;
}

void TcpClientFixture::startClient(const TcpClientSettings& settings)
{
    m_pClient = TcpClient::create(settings);
    ASSERT_NE(m_pClient, nullptr);
    // The fixture's own reference, dropped in TearDown.
    m_pClient->retain();
    // Both callbacks are set before init, so even the first event finds them.
    m_pClient->setTcpEventCB(&m_listener);
    m_pClient->setMsgListener(&m_receiver);
    m_pClient->init("127.0.0.1", m_server.getPort(), 7);
}

void TcpClientFixture::connect(const TcpClientSettings& settings)
{
    startClient(settings);
    ASSERT_TRUE(pump([this] { return m_listener.m_nConnected > 0; }));
    ASSERT_TRUE(m_server.waitForConnections(1));
}

bool TcpClientFixture::pump(const std::function<bool()>& predicate,
                            std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The predicate is tested before the clock, so a condition that already holds steps no frame.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        engine::Director::getInstance()->step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void TcpClientFixture::pumpFor(std::chrono::milliseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    // The predicate ends the wait; the doubled timeout is only an outer bound.
    pump([deadline] { return std::chrono::steady_clock::now() > deadline; }, duration * 2);
}

void TcpClientFixture::advance(float fSeconds)
{
    engine::Director* pDirector = engine::Director::getInstance();
    pDirector->setStepping(1.0 / 60.0);
    // Rounds up so that at least the asked time passes: 0.51 s is 30.6 frames and becomes 31.
    pDirector->step(static_cast<int>(std::ceil(fSeconds * 60.0f)));
    pDirector->setStepping(kPumpStep);
}

TcpMsg* TcpClientFixture::request(int nCmd, std::initializer_list<int> codes)
{
    Json::Value message;
    message["cmd"] = nCmd;
    message["uid"] = 7;
    TcpMsg* pMsg = TcpMsg::createMsg(Json::StyledWriter().write(message).c_str());
    for (int nCode : codes) {
        pMsg->addResponseCode(nCode);
    }
    return pMsg;
}

void TcpClientFixture::send(const Json::Value& message)
{
    ASSERT_TRUE(m_server.sendFrame(Json::FastWriter().write(message)));
}

void TcpClientFixture::sendCmd(int nCmd)
{
    Json::Value message;
    message["cmd"] = nCmd;
    send(message);
}

void TcpClientFixture::serverSends(std::initializer_list<int> cmds)
{
    std::string strBytes;
    for (int nCmd : cmds) {
        TcpFrame::appendFrame("{\"cmd\":" + std::to_string(nCmd) + "}", strBytes);
    }
    TcpFrame::appendFrame("{\"cmd\":" + std::to_string(RecordingReceiver::FENCE_CMD) + "}",
                          strBytes);
    // Read before the send, so the fence counts however soon it is dispatched.
    const int nFences = RecordingReceiver::s_nFencesSeen;
    ASSERT_TRUE(m_server.sendRaw(strBytes));
    ASSERT_TRUE(pump([nFences] { return RecordingReceiver::s_nFencesSeen > nFences; }));
    // Wake-ups queued for these frames run in the next frame; let them pass now.
    engine::Director::getInstance()->step(2);
}

#include "GameNode/Signal.h"

#include "GameApp.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "Utility/LogUtility.h"

#include <json/writer.h>

#include <sys/time.h>

namespace {

constexpr const char* kNoSignalFrame = "signal0.png";
constexpr long kNoSignalAfterMillis = 10000;
constexpr int kProbeCmd = 2;
constexpr const char* kBeatKey = "Signal.OnTimeToBeat";
constexpr const char* kCheckKey = "Signal.OnBeatCheck";
constexpr const char* kFirstBeatKey = "Signal.FirstBeat";
// A timer fires a little early against the clock; a beat that early is still on time.
constexpr long kBeatSlackMillis = 100;

} // namespace

Signal* Signal::create() { return engine::createAutoreleased<Signal>(); }

bool Signal::init()
{
    if (!engine::Sprite::init()) return false;
    // The picture starts as no signal and stays so until an echo gives an interval to show.
    setSpriteFrame(kNoSignalFrame);
    schedule([this](float dt) { OnTimeToBeat(dt); }, BEAT_INTERVAL, kBeatKey);
    schedule([this](float dt) { OnBeatCheck(dt); }, CHECK_INTERVAL, kCheckKey);
    scheduleOnce([this](float dt) { FirstBeat(dt); }, FIRST_BEAT_DELAY, kFirstBeatKey);
    return true;
}

// The seconds are multiplied as unsigned because that wraps by definition, where signed overflow
// would be undefined: 4294968 s gives 4294968000, which wraps to 704.
std::int32_t Signal::wallClockMillis()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Wraps like the 32-bit arithmetic it stands for; only differences are used.
    const std::uint32_t nMillis = static_cast<std::uint32_t>(now.tv_sec) * 1000u +
        static_cast<std::uint32_t>(now.tv_usec / 1000);
    return static_cast<std::int32_t>(nMillis);
}

long Signal::sinceLastProbe() const
{
    // Subtracting as unsigned keeps the interval right across a wrap: sent at 2147483600 and read
    // at -2147483600, the result is 96 ms.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_clock()) -
                                     static_cast<std::uint32_t>(m_nSendTime));
}

// Each limit belongs to the weaker picture: 499 gives signal5, 500 gives signal4, and 2000 or more
// gives signal1.
const char* Signal::frameForInterval(long nMillis)
{
    if (nMillis < 500) return "signal5.png";
    if (nMillis < 1000) return "signal4.png";
    if (nMillis < 1500) return "signal3.png";
    if (nMillis < 2000) return "signal2.png";
    return "signal1.png";
}

void Signal::FirstBeat(float dt) { OnTimeToBeat(dt); }

void Signal::OnTimeToBeat(float)
{
    // The beat follows engine time, which a stepped run drives faster than the clock: a probe
    // goes out once per interval of the clock the round trip is measured on.
    const long nBeatMillis = static_cast<long>(BEAT_INTERVAL * 1000.0f) - kBeatSlackMillis;
    const long nSince = sinceLastProbe();
    // A clock set back does not silence the probe.
    if (m_bProbed && nSince >= 0 && nSince < nBeatMillis) return;
    m_bProbed = true;
    m_nSendTime = m_clock();
    Json::Value probe;
    probe["cmd"] = kProbeCmd;
    GameApp* pApp = GameApp::getInstance();
    probe["uid"] = pApp != nullptr ? pApp->getLoginPlayer()->uid : 0;
    probe["beat_time"] = m_nSendTime;
    m_probeSender(Json::StyledWriter().write(probe));
}

void Signal::OnBeatback(Json::Value&)
{
    const long nInterval = sinceLastProbe();
    TLOG_MESSAGE("#######  timeIntervel %ld", nInterval);
    setSpriteFrame(frameForInterval(nInterval));
}

void Signal::OnBeatCheck(float)
{
    const long nInterval = sinceLastProbe();
    TLOG_MESSAGE("###########  OnBeatCheck  timeIntervel %ld", nInterval);
    if (nInterval > kNoSignalAfterMillis) setSpriteFrame(kNoSignalFrame);
}

void Signal::onExit()
{
    unschedule(kBeatKey);
    engine::Sprite::onExit();
}

void Signal::sendThroughGameServer(const std::string& text)
{
    GameApp* pApp = GameApp::getInstance();
    // Without an app or a client the probe is dropped silently.
    if (pApp == nullptr || pApp->getTcpClient() == nullptr) return;
    if (TcpMsg* pMsg = TcpMsg::createMsg(text.c_str()))
        pApp->getTcpClient()->postMsgNoResponse(pMsg);
}

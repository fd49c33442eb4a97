/*
 * Runs a request's time-out on the engine's scheduler, identified by this object and a fixed key,
 * and reports expiry to the client.
 */
#include "Tcp/MsgCheckerArg.h"

#include <new>

#include "Tcp/TcpClient.h"
#include "engine/scene/Director.h"

namespace {
const char* const kTimerKey = "MsgCheckerArg";

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
} // namespace

// The client's bookkeeping holds the callback itself; the checker only needs the request.
MsgCheckerArg* MsgCheckerArg::create(const TcpMsgCallback&, TcpMsg* pMsg, TcpClient* pClient)
{
    return new (std::nothrow) MsgCheckerArg(pMsg, pClient);
}

void MsgCheckerArg::start(float fTimeout)
{
    // The lambda holds a bare this, so cancel must run before the checker is freed early.
    scheduler()->scheduleOnce([this](float dt) { onMsgTimeout(dt); }, this, fTimeout, kTimerKey);
}

void MsgCheckerArg::cancel() { scheduler()->unschedule(kTimerKey, this); }

void MsgCheckerArg::onMsgTimeout(float)
{
    cancel();
    // Called last, so no member is touched after the client returns.
    m_pClient->onRequestTimeout(this, m_pMsg);
}

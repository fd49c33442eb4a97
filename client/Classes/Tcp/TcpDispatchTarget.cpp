/*
 * Puts a one-shot callback on the engine scheduler which, once the client's delay setting has
 * elapsed, runs the client's dispatch pass. The client is held as a bare pointer, so stop() must
 * run before the client goes away; the client's destructor calls it before releasing this object.
 */
#include "Tcp/TcpDispatchTarget.h"

#include <new>

#include "Tcp/TcpClient.h"
#include "Utility/LogUtility.h"
#include "engine/scene/Director.h"

namespace {
const char* const kTimerKey = "TcpDispatchTarget";

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
} // namespace

TcpDispatchTarget* TcpDispatchTarget::create(TcpClient* pClient)
{
    TcpDispatchTarget* pTarget = new (std::nothrow) TcpDispatchTarget(pClient);
    if (pTarget && !pTarget->init()) {
        delete pTarget;
        return nullptr;
    }
    return pTarget;
}

void TcpDispatchTarget::dispatchTcpMessage()
{
    TLOG_DEBUG("#########   TcpDispatchTarget DispatchSocketMessage");
    // Not through the node's own timers: this node is never on screen, where those would pause.
    scheduler()->scheduleOnce([this](float dt) { OnTimeDispatchTaget(dt); }, this,
                              m_pClient->getSettings().m_fDelayedDispatch, kTimerKey);
}

// Does nothing when a pass is already running, since the client returns at once then.
void TcpDispatchTarget::OnTimeDispatchTaget(float dt) { m_pClient->onSocketDataDispatch(dt); }

void TcpDispatchTarget::stop() { scheduler()->unscheduleAllForTarget(this); }

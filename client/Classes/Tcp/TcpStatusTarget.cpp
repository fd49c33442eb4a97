#include "Tcp/TcpStatusTarget.h"

#include <new>

#include "Tcp/TcpClient.h"
#include "Tcp/TcpEventCB.h"
#include "Utility/LogUtility.h"
#include "engine/scene/Director.h"

namespace {
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
} // namespace

TcpStatusTarget* TcpStatusTarget::create(TcpClient* pClient)
{
    return new (std::nothrow) TcpStatusTarget(pClient);
}

void TcpStatusTarget::start()
{
    scheduler()->scheduleUpdate(this, 0, true, [this](float dt) { OnTimeStatusTaget(dt); });
}

void TcpStatusTarget::wake() { scheduler()->resumeTarget(this); }

void TcpStatusTarget::stop() { scheduler()->unscheduleAllForTarget(this); }

// Reports the state at the time of the tick: several changes in one frame count as the last.
void TcpStatusTarget::OnTimeStatusTaget(float)
{
    scheduler()->pauseTarget(this);
    TcpEventCB* pListener = m_pClient->getTcpEventCB();
    if (!pListener) {
        TLOG_DEBUG("TCP Connection status m_pTcpStatusCB is null");
        return;
    }
    const int nStatus = m_pClient->getStatus();
    if (nStatus == TcpClient::STATUS_CONNECTED) {
        TLOG_DEBUG("TCP Connection connected TcpStatusTarget schedule");
        pListener->onTcpConnected();
    } else if (nStatus == TcpClient::STATUS_CLOSED) {
        TLOG_DEBUG("TCP Connection closed TcpStatusTarget schedule");
        pListener->onTcpClosed();
    }
}

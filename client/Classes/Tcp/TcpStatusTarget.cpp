/*
 * Carries connection changes from the event thread to the listener on the main thread. post()
 * queues a change and tells its caller whether a wake is due; the woken tick pauses itself, takes
 * the whole batch and reports it in order. start() must have registered the tick before wake() can
 * resume it.
 */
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

bool TcpStatusTarget::post(int nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecChanges.push_back(nStatus);
    // Only the first change of a batch returns true; a second one finds size 2 and relies on the
    // wake already due.
    return m_vecChanges.size() == 1;
}

void TcpStatusTarget::OnTimeStatusTaget(float)
{
    // Pausing comes first, so a wake issued by a handler below is not cancelled at the end of this
    // tick.
    scheduler()->pauseTarget(this);
    std::vector<int> vecChanges;
    {
        // The lock ends with this block, so handlers run unlocked and post() never waits for them.
        std::lock_guard<std::mutex> lock(m_mutex);
        vecChanges.swap(m_vecChanges);
    }
    // The listener is looked up for every change: a handler may register another one.
    for (const int nStatus : vecChanges) {
        TcpEventCB* pListener = m_pClient->getTcpEventCB();
        if (!pListener) {
            TLOG_DEBUG("TCP Connection status m_pTcpStatusCB is null");
        } else if (nStatus == TcpClient::STATUS_CONNECTED) {
            TLOG_DEBUG("TCP Connection connected TcpStatusTarget schedule");
            pListener->onTcpConnected();
        } else if (nStatus == TcpClient::STATUS_CLOSED) {
            TLOG_DEBUG("TCP Connection closed TcpStatusTarget schedule");
            pListener->onTcpClosed();
        }
    }
}

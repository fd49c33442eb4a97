/*
 * Tracks which room's event is running, so that timers set meanwhile run later under the same
 * room.
 */
#include "cluster/RoomEvents.h"

namespace server {

void RoomEvents::run(int roomId, const std::function<void()>& work)
{
    // A nested run restores the outer room and leaves m_done to the outermost.
    const int outer = m_nCurrent;
    if (outer == 0) m_bTimersChanged = false;
    m_nCurrent = roomId;
    work();
    m_nCurrent = outer;
    if (outer == 0) m_done(roomId);
}

Scheduler::TimerId RoomEvents::after(int delayMs, std::function<void()> task)
{
    const int roomId = m_nCurrent;
    m_bTimersChanged = true;
    return m_inner.after(delayMs, [this, roomId, task = std::move(task)] { run(roomId, task); });
}

} // namespace server

/*
 * Runs tasks from another thread on an event loop: post() queues first and then activates the
 * event only if no wake-up is pending, so ten posts before a drain cost one activation.
 */
#include "game/LoopInbox.h"

#include <event2/event.h>

namespace server {

LoopInbox::LoopInbox(event_base* base, int priority) : m_pWake(event_new(base, -1, 0, onWake, this))
{
    // The priority is set here, before post() can activate the event.
    if (m_pWake && priority >= 0) event_priority_set(m_pWake, priority);
}

LoopInbox::~LoopInbox()
{
    if (m_pWake) event_free(m_pWake);
}

void LoopInbox::post(Task task)
{
    m_queue.push(std::move(task));
    if (!m_bWakePending.exchange(true, std::memory_order_acq_rel))
        event_active(m_pWake, EV_READ, 0);
}

void LoopInbox::onWake(int, short, void* self)
{
    LoopInbox* inbox = static_cast<LoopInbox*>(self);
    inbox->m_bWakePending.store(false, std::memory_order_release);
    Task task;
    while (inbox->m_queue.pop(task)) task();
}

} // namespace server

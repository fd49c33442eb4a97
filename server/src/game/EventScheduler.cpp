/*
 * Runs delayed tasks from libevent timers: the map entry made by after owns both task and timer,
 * so erasing it in cancel or the destructor drops the task unrun.
 */
#include "game/EventScheduler.h"

#include <event2/event.h>

namespace server {

EventScheduler::Pending::~Pending()
{
    if (pEvent) event_free(pEvent);
}

EventScheduler::~EventScheduler() = default;

Scheduler::TimerId EventScheduler::after(int delayMs, std::function<void()> task)
{
    TimerId id = m_nNextId++;
    auto pending = std::make_unique<Pending>();
    pending->pOwner = this;
    pending->nId = id;
    pending->task = std::move(task);
    pending->pEvent = evtimer_new(m_pBase, onTimer, pending.get());
    timeval delay{delayMs / 1000, (delayMs % 1000) * 1000};
    evtimer_add(pending->pEvent, &delay);
    m_mapPending.emplace(id, std::move(pending));
    return id;
}

void EventScheduler::cancel(TimerId id) { m_mapPending.erase(id); }

void EventScheduler::onTimer(int, short, void* arg)
{
    Pending* pending = static_cast<Pending*>(arg);
    EventScheduler* owner = pending->pOwner;
    auto it = owner->m_mapPending.find(pending->nId);
    // The task is moved out because erasing the entry destroys it. Erasing before the call lets
    // the task cancel its own id harmlessly or schedule new work.
    std::function<void()> task = std::move(pending->task);
    owner->m_mapPending.erase(it);
    task();
}

} // namespace server

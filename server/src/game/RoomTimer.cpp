/*
 * Holds at most one scheduled task per timer together with its due time, and turns the armed
 * timers into a JSON list sorted by that time.
 */
#include "game/RoomTimer.h"

#include <algorithm>

namespace server {

void RoomTimer::arm(Scheduler& scheduler, int delayMs, std::function<void()> task)
{
    cancel(scheduler);
    m_nDueMs = scheduler.nowMs() + delayMs;
    m_nId = scheduler.after(delayMs, [this, task = std::move(task)] {
        // Cleared before the task runs, so that the task may arm this timer again without its new
        // id being wiped.
        m_nId = 0;
        task();
    });
}

void RoomTimer::cancel(Scheduler& scheduler)
{
    if (m_nId != 0) scheduler.cancel(m_nId);
    m_nId = 0;
}

void RoomTimer::save(const Scheduler& scheduler, const char* name, int seat, SavedTimers& out) const
{
    if (!armed()) return;
    Json::Value entry;
    entry["timer"] = name;
    if (seat >= 0) entry["seat"] = seat;
    // An overdue timer is saved as 0: due at 5000 and saved at 5200 gives 0, not -200.
    entry["in_ms"] = static_cast<Json::Int64>(std::max<int64_t>(0, m_nDueMs - scheduler.nowMs()));
    out.add(m_nDueMs, m_nId, std::move(entry));
}

void SavedTimers::add(int64_t nDueMs, Scheduler::TimerId id, Json::Value entry)
{
    m_vecEntries.push_back({nDueMs, id, std::move(entry)});
}

Json::Value SavedTimers::json() const
{
    std::vector<const Entry*> order;
    for (const Entry& e : m_vecEntries) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        // This relies on the scheduler giving later timers higher ids.
        return a->nDueMs != b->nDueMs ? a->nDueMs < b->nDueMs : a->nId < b->nId;
    });
    Json::Value list(Json::arrayValue);
    for (const Entry* e : order) list.append(e->value);
    return list;
}

} // namespace server

/*
 * Declares a timer queue whose entries are owned by a map keyed by id; the event base must outlive
 * it, since destroying an entry frees its event.
 */
#pragma once
#include "game/Scheduler.h"

#include <map>
#include <memory>

struct event_base;
struct event;

namespace server {

// Scheduler on a libevent base: one timer event per pending task.
class EventScheduler : public Scheduler {
public:
    explicit EventScheduler(event_base* base) : m_pBase(base) {}
    ~EventScheduler() override;

    TimerId after(int delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override;

private:
    struct Pending {
        EventScheduler* pOwner;
        TimerId nId;
        std::function<void()> task;
        event* pEvent = nullptr;
        ~Pending();
    };
    static void onTimer(int, short, void* arg);
    event_base* m_pBase;
    TimerId m_nNextId = 1;
    // Held by pointer because the libevent callback keeps each entry's address, which must not
    // change.
    std::map<TimerId, std::unique_ptr<Pending>> m_mapPending;
};

} // namespace server

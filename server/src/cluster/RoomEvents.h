#pragma once
#include "game/Scheduler.h"

#include <functional>

namespace server {

// Every event of a room runs through run(), whatever started it: a message for the room, or a
// timer the room set (a room sets its timers while one of its events runs, so each timer
// belongs to the room that was running). While it runs, current() names the room; when the
// outermost event ends, done(roomId) follows (the worker saves the room and sends what it
// said).
class RoomEvents : public Scheduler {
public:
    RoomEvents(Scheduler& inner, std::function<void(int roomId)> done)
        : m_inner(inner), m_done(std::move(done))
    {
    }

    void run(int roomId, const std::function<void()>& work);
    // 0 outside any room's event.
    int current() const { return m_nCurrent; }
    // Whether the current event (or the last one, in done) set or cancelled a timer.
    bool timersChanged() const { return m_bTimersChanged; }

    TimerId after(int delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override
    {
        m_bTimersChanged = true;
        m_inner.cancel(id);
    }

private:
    Scheduler& m_inner;
    std::function<void(int)> m_done;
    int m_nCurrent = 0;
    bool m_bTimersChanged = false;
};

} // namespace server

#pragma once
#include "game/Scheduler.h"

#include <functional>
#include <json/json.h>
#include <vector>

namespace server {

class SavedTimers;

// One pending task of a room or its round: the id that cancels it and when it falls due on the
// scheduler's clock, so that a saved room carries the time left and a restored one arms it again.
class RoomTimer {
public:
    // The longest delay a saved state may name (a day).
    static constexpr int MAX_DELAY_MS = 24 * 3600 * 1000;

    RoomTimer() = default;
    // The armed task refers to this timer.
    RoomTimer(const RoomTimer&) = delete;
    RoomTimer& operator=(const RoomTimer&) = delete;

    // Replaces whatever was armed before; the timer is no longer armed once the task runs.
    void arm(Scheduler& scheduler, int delayMs, std::function<void()> task);
    void cancel(Scheduler& scheduler);
    bool armed() const { return m_nId != 0; }
    // Adds {"timer": name, "seat": seat (when >= 0), "in_ms": the time left} when armed.
    void save(const Scheduler& scheduler, const char* name, int seat, SavedTimers& out) const;

private:
    Scheduler::TimerId m_nId = 0;
    int64_t m_nDueMs = 0;
};

// The armed timers of a room being saved, listed in the order they fall due (ties in the order
// they were armed), so that arming them again in list order keeps the order they run in.
class SavedTimers {
public:
    void add(int64_t nDueMs, Scheduler::TimerId id, Json::Value entry);
    Json::Value json() const;

private:
    struct Entry {
        int64_t nDueMs;
        Scheduler::TimerId nId;
        Json::Value value;
    };
    std::vector<Entry> m_vecEntries;
};

} // namespace server

#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace server {

// Delayed work on the server's one event loop. Ids are never reused and are given in
// increasing order; cancelling an id that has fired or was never given is harmless.
class Scheduler {
public:
    using TimerId = uint64_t;
    virtual ~Scheduler() = default;
    virtual TimerId after(int delayMs, std::function<void()> task) = 0;
    virtual void cancel(TimerId id) = 0;
    // The clock the delays run on, in ms from an arbitrary start: what is left of a pending
    // delay is read against it (a saved room's timers). Stepped schedulers give their own.
    virtual int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace server

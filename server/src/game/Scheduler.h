#pragma once
#include <cstdint>
#include <functional>

namespace server {

// Delayed work on the server's one event loop. Ids are never reused; cancelling an id that
// has fired or was never given is harmless.
class Scheduler {
public:
    using TimerId = uint64_t;
    virtual ~Scheduler() = default;
    virtual TimerId after(int delayMs, std::function<void()> task) = 0;
    virtual void cancel(TimerId id) = 0;
};

} // namespace server

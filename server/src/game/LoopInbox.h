#pragma once
#include "core/HandOverQueue.h"

#include <atomic>
#include <functional>

struct event_base;
struct event;

namespace server {

// Tasks for an event loop from one other thread: a lock-free hand-over queue, drained on the
// loop after one wake-up (event_active) however many tasks were posted meanwhile. Tasks run in
// the order posted. The base needs libevent's thread support (evthread_use_pthreads first).
class LoopInbox {
public:
    using Task = std::function<void()>;

    // priority >= 0: the wake-up's priority on a base with priorities.
    explicit LoopInbox(event_base* base, int priority = -1);
    ~LoopInbox(); // on the loop's thread, or once the loop has stopped
    LoopInbox(const LoopInbox&) = delete;
    LoopInbox& operator=(const LoopInbox&) = delete;

    bool valid() const { return m_pWake != nullptr; }
    // From the one producer thread.
    void post(Task task);

private:
    static void onWake(int, short, void* self);

    event* m_pWake;
    HandOverQueue<Task> m_queue;
    // Set by the producer when it wakes the loop, cleared by the loop before it drains: a task
    // posted during the drain wakes it again, none waits unseen.
    std::atomic<bool> m_bWakePending{false};
};

} // namespace server

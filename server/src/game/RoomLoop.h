#pragma once
#include "game/LoopInbox.h"

#include <cassert>
#include <memory>
#include <thread>

struct event_base;

namespace server {

// A thread with its own event loop, for the rooms given to it; work reaches it from one other
// thread through its inbox.
class RoomLoop {
public:
    // Requests and the answers to them go before bot moves and time-outs (timers' default).
    static constexpr int kRequestPriority = 0;

    // Null when the loop's event base cannot be made.
    static std::unique_ptr<RoomLoop> create(int index);
    ~RoomLoop(); // stops it
    // Runs the tasks posted before, then ends the loop and joins its thread; from the producer.
    void stop();

    RoomLoop(const RoomLoop&) = delete;
    RoomLoop& operator=(const RoomLoop&) = delete;

    int index() const { return m_nIndex; }
    // The loop's base: only its own thread uses it.
    event_base* base() const { return m_pBase; }
    // From the one producer thread.
    void post(LoopInbox::Task task) { m_pInbox->post(std::move(task)); }
    bool inLoopThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    explicit RoomLoop(int index) : m_nIndex(index) {}
    void run();

    int m_nIndex;
    event_base* m_pBase = nullptr;
    std::unique_ptr<LoopInbox> m_pInbox;
    std::thread m_thread;
};

// Stops debug builds when a room's work runs outside its loop's thread.
#define ROOM_LOOP_ASSERT(loop) assert((loop).inLoopThread())

} // namespace server

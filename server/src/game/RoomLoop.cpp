#include "game/RoomLoop.h"

#include <event2/event.h>

namespace server {
namespace {
constexpr int kMaxBotCallbacksInARow = 16;
} // namespace

std::unique_ptr<RoomLoop> RoomLoop::create(int index)
{
    std::unique_ptr<RoomLoop> loop(new RoomLoop(index));
    // As on the main loop: players' requests (the inbox) go before bot moves and time-outs
    // (timers, the lower priority), and a burst of bot moves yields to them now and then.
    event_config* config = event_config_new();
    if (!config) return nullptr;
    event_config_set_max_dispatch_interval(config, nullptr, kMaxBotCallbacksInARow, 1);
    loop->m_pBase = event_base_new_with_config(config);
    event_config_free(config);
    if (!loop->m_pBase || event_base_priority_init(loop->m_pBase, 2) != 0) return nullptr;
    loop->m_pInbox = std::make_unique<LoopInbox>(loop->m_pBase, kRequestPriority);
    if (!loop->m_pInbox->valid()) return nullptr;
    loop->m_thread = std::thread([raw = loop.get()] { raw->run(); });
    return loop;
}

RoomLoop::~RoomLoop()
{
    stop();
    m_pInbox.reset();
    if (m_pBase) event_base_free(m_pBase);
}

void RoomLoop::stop()
{
    if (!m_thread.joinable()) return;
    // A break before the loop has started would be forgotten: the loop breaks itself.
    post([this] { event_base_loopbreak(m_pBase); });
    m_thread.join();
}

// Waits for wake-ups even while no event is pending.
void RoomLoop::run() { event_base_loop(m_pBase, EVLOOP_NO_EXIT_ON_EMPTY); }

} // namespace server

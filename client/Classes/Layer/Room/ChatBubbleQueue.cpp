/*
 * Limits each seat to one shown message per frame, parking the newest of the others until a timer
 * on the owner fires. That timer refers to this queue, which must still exist then.
 */
#include "Layer/Room/ChatBubbleQueue.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <string>

namespace {

unsigned long long currentFrame() { return engine::Director::getInstance()->getFrameCount(); }

} // namespace

void ChatBubbleQueue::push(PLAYER_DIR eDir, const Json::Value& msg)
{
    Seat& seat = m_seats[eDir];
    if (seat.nShownFrame != currentFrame() && !seat.bWaiting) {
        showNow(eDir, msg);
        return;
    }
    seat.waiting = msg;
    if (seat.bWaiting) return;
    seat.bWaiting = true;
    // The seat's number in the key keeps the seats' timers apart.
    m_owner.scheduleOnce([this, eDir](float) { showWaiting(eDir); }, 0.0f,
                         "chatBubbleQueue" + std::to_string(eDir));
}

void ChatBubbleQueue::showNow(PLAYER_DIR eDir, const Json::Value& msg)
{
    // Recorded before the call, so a push from inside m_show waits.
    m_seats[eDir].nShownFrame = currentFrame();
    m_show(eDir, msg);
}

void ChatBubbleQueue::showWaiting(PLAYER_DIR eDir)
{
    Seat& seat = m_seats[eDir];
    seat.bWaiting = false;
    // Emptied before showing, so that a message pushed meanwhile is not overwritten.
    const Json::Value msg = std::move(seat.waiting);
    seat.waiting = Json::Value();
    showNow(eDir, msg);
}

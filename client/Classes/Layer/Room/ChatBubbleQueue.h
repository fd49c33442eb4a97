// What a seat's bubble keeps of a burst of messages: one is shown per frame and seat, and of
// those arriving meanwhile only the newest waits for the next frame. A flood of chats from a
// seat thus costs one bubble drawn per frame and one message kept, whatever its size.
#pragma once

#include "Layer/Room/GameRoomDirection.h"

#include <json/value.h>

#include <functional>

namespace engine {
class Node;
} // namespace engine

class ChatBubbleQueue {
public:
    using Show = std::function<void(PLAYER_DIR eDir, const Json::Value& msg)>;

    // The timer of a waiting message runs on pOwner; show draws a message.
    ChatBubbleQueue(engine::Node& owner, Show show) : m_owner(owner), m_show(std::move(show)) {}

    // Shown at once unless the seat has shown one this frame; then it replaces the waiting one.
    void push(PLAYER_DIR eDir, const Json::Value& msg);
    bool isWaiting(PLAYER_DIR eDir) const { return m_seats[eDir].bWaiting; }

private:
    struct Seat {
        unsigned long long nShownFrame = ~0ull;
        bool bWaiting = false;
        Json::Value waiting;
    };
    void showNow(PLAYER_DIR eDir, const Json::Value& msg);
    void showWaiting(PLAYER_DIR eDir);

    engine::Node& m_owner;
    Show m_show;
    Seat m_seats[PLAYER_DIR_COUNT];
};

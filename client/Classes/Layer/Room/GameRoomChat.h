// The room's side of the table chat: the chat button opens the chat panel, and the server's
// chat broadcast (2028) shows a bubble at the sender's seat for 3 s, with the phrase's spoken
// line. Chat is neither recorded nor open in replay mode. A burst of chats from a seat shows
// one a frame, the newest (ChatBubbleQueue); typed texts are cut to TextCut::CHAT_CHARS.
#pragma once

#include "Layer/Room/ChatBubbleQueue.h"

#include "engine/ui/Widget.h"

#include <json/value.h>

class ChatBubble;
class GameBaseLayer;
class GameRoomModel;
class GameRoomWidgets;
struct PlayerInfo;

class GameRoomChat {
public:
    static constexpr float BUBBLE_SECONDS = 3.0f;

    GameRoomChat(GameBaseLayer& room, GameRoomModel& model, GameRoomWidgets& widgets);

    void onChatBtnClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);
    void onServerNormalChat(Json::Value& msg);
    void showNormalChatMessage(const PlayerInfo* pSender, const ChatBubble& bubble,
                               const Json::Value& msg);

private:
    void showAtSeat(PLAYER_DIR eDir, const Json::Value& msg);

    GameBaseLayer& m_room;
    GameRoomModel& m_model;
    GameRoomWidgets& m_widgets;
    ChatBubbleQueue m_queue;
};

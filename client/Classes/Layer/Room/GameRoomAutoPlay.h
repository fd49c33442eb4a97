// The server playing for a silent seat: the "托管" mark on a seat while the server plays for
// it (2032, and each player's "auto_play" in a player list or snapshot), the turn clock
// counting the seconds the server waits ("auto_play_after_s"), and the local mark's tap that
// takes the seat back (1019).
#pragma once

#include "engine/ui/Widget.h"

#include <json/value.h>

class GameRoomModel;
class GameRoomWidgets;

class GameRoomAutoPlay {
public:
    GameRoomAutoPlay(GameRoomModel& model, GameRoomWidgets& widgets);

    void onServerAutoPlay(Json::Value& msg); // 2032
    // After a player list (2002) or a snapshot (2017) has been taken in.
    void onRoomPlayers(const Json::Value& msg);
    void onCancelAutoPlayClick(engine::Ref* pSender, engine::ui::Widget::TouchEventType eType);

private:
    void markPlayer(int nUid, bool bOn);

    GameRoomModel& m_model;
    GameRoomWidgets& m_widgets;
};

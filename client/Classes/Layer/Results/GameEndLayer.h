// The round result dialog: room, round counter, time, how the round ended and one row per
// player. "Continue" tells the server the player is ready (not in a replay); "close" only
// closes.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include "engine/ui/Widget.h"

#include <json/value.h>

class GameEndLayer : public GameBaseDialogLayer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    // Auto-released, or null when a layout cannot be built.
    static GameEndLayer* create(Json::Value& msg, bool replay);
    bool initWithJson(Json::Value& msg, bool replay);
    bool initDialog(Json::Value& msg, bool replay) { return initWithJson(msg, replay); }

    void onShowDialog() override;
    void onContinueGame(engine::Ref* pSender, TouchEventType eType);
    void onCloseBtnClick(engine::Ref* pSender, TouchEventType eType);

    GameEndLayer() = default;

private:
    bool setHeader(Json::Value& msg);
    bool attachButtons(Json::Value& msg);

    int m_nRoomId = 0;
    engine::Node* m_rootNode = nullptr;
    bool m_bReplay = false;
};

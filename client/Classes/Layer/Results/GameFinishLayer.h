// The final standings: room, rounds played, date and one card per player; the player can
// share a screenshot of it through WeChat, or close it.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include "engine/ui/Widget.h"

#include <json/value.h>

#include <vector>

class GameFinishLayer : public GameBaseDialogLayer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    // Auto-released, or null when a layout cannot be built.
    static GameFinishLayer* create(Json::Value& msg);
    bool initWithJson(Json::Value& msg);
    bool initDialog(Json::Value& msg) { return initWithJson(msg); }

    // The chart of the running totals after each of the room's stored rounds (GameRecordList's
    // "board") beside the cards, which close up to make room; nothing without a usable round.
    void showScoreChart(const Json::Value& board);

    void onShowDialog() override;
    void onExit() override;
    void onCloseBtnClick(engine::Ref* pSender, TouchEventType eType);
    void onShareBtnClick(engine::Ref* pSender, TouchEventType eType);
    void onShareScreenCaptureCallback(int result, const char* data);

    GameFinishLayer() = default;

private:
    bool setHeader(Json::Value& msg);
    bool attachButtons();

    engine::Node* m_rootNode = nullptr;
    Json::Value m_standings;
    std::vector<engine::Node*> m_vecCards; // children of m_rootNode
};

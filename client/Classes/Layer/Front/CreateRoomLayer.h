// The create-room popup: the number of rounds (8 or 16) and the rule variant, each a group of
// check boxes that behave as radio buttons, and the commit button that asks the server for a
// room. The hall handles the answer; the popup stays open until the hall leaves or it is
// closed.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include "engine/events/KeyCode.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"

class GameHallLayer;

class CreateRoomLayer : public GameBaseDialogLayer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    using CheckType = engine::ui::CheckBox::EventType;

    // The rule variants as the server and the table know them.
    enum RULE { RULE_BASIC = 1, RULE_FOUR_TIMES = 2, RULE_ALL_CHANNEL = 3 };

    static CreateRoomLayer* create(GameHallLayer* hall);
    bool initLayer(GameHallLayer* hall);
    bool initDialog(GameHallLayer* hall) { return initLayer(hall); }
    void onShowDialog() override;
    // The platform's back key, as Escape.
    void onBackKey() override { onKey(engine::KeyCode::KEY_BACK, false); }

    void playTimesSelectedEvent(engine::Ref* sender, CheckType checkEvent);
    void playWaySelectedEvent(engine::Ref* sender, CheckType checkEvent);
    void onCommitCreateRoom(engine::Ref* sender, TouchType phase);
    void onClosePopWndBtnClick(engine::Ref* sender, TouchType phase);

    int getRounds() const { return m_nRounds; }
    int getGameType() const { return m_nGameType; }

private:
    bool findCheckBoxes();
    void attachHandlers();
    bool onKey(engine::KeyCode eKey, bool bPressed);

    GameHallLayer* m_pHall = nullptr;
    engine::ui::CheckBox* m_p8Rounds = nullptr;
    engine::ui::CheckBox* m_p16Rounds = nullptr;
    engine::ui::CheckBox* m_pBasicRule = nullptr;
    engine::ui::CheckBox* m_pAllChannelRule = nullptr;
    engine::ui::CheckBox* m_pFourTimesRule = nullptr;
    engine::Node* m_pDimLayer = nullptr;
    engine::Node* m_rootNode = nullptr;
    int m_nRounds = 8;
    int m_nGameType = RULE_BASIC;
    bool m_bClosing = false;
};

// The join-room popup: a keypad for the six-digit room number, delete and clear; the sixth
// digit sends the request at once. On the desktop the digit keys, Backspace and Escape work
// too. The hall handles the answer.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include "engine/events/KeyCode.h"
#include "engine/ui/Widget.h"

#include <string>

class GameHallLayer;

namespace engine {
class EventListenerTextInput;
namespace ui {
class Button;
}
} // namespace engine

class JoinRoomLayer : public GameBaseDialogLayer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr int ROOM_DIGITS = 6;

    static JoinRoomLayer* create(GameHallLayer* hall);
    bool initLayer(GameHallLayer* hall);
    bool initDialog(GameHallLayer* hall) { return initLayer(hall); }
    ~JoinRoomLayer() override;
    void onShowDialog() override;
    // The platform's back key, as Escape.
    void onBackKey() override { onKey(engine::KeyCode::KEY_BACK, false); }
    void onEnter() override;
    void onExit() override;

    void onClickJoinRoomNum(engine::Ref* sender, TouchType phase);
    void onClickJoinRoomDelNum(engine::Ref* sender, TouchType phase);
    void onClickJoinRoomResetNum(engine::Ref* sender, TouchType phase);
    void onClosePopWndBtnClick(engine::Ref* sender, TouchType phase);

    int getDigitCount() const { return m_nCount; }

private:
    bool attachKeypad();
    void typeDigit(int nDigit);
    void onTypedText(const std::string& strText);
    bool onKey(engine::KeyCode eKey, bool bPressed);
    engine::Node* digitPlace(int nIndex) const;

    GameHallLayer* m_pHall = nullptr;
    int m_nCount = 0;
    char m_szDigits[ROOM_DIGITS + 1] = {};
    engine::ui::Button* m_pDel = nullptr;
    engine::ui::Button* m_pReInput = nullptr;
    engine::Node* m_pDimLayer = nullptr;
    engine::Node* m_rootNode = nullptr;
    engine::EventListenerTextInput* m_pTextInput = nullptr;
    bool m_bClosing = false;
};

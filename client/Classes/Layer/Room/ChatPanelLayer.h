// The chat panel, a modal dialog of the room: six stock phrases and fifteen emoji on two tabs,
// and a typed text with its send button. One message per opening goes to the game server
// (1016); a touch outside the panel closes it.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
class Event;
namespace ui {
class Button;
class ListView;
class TextField;
} // namespace ui
} // namespace engine

class ChatPanelLayer : public GameBaseDialogLayer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    enum TAB { TAB_PHRASES = 1, TAB_EMOJI = 2 };

    static ChatPanelLayer* create();
    bool initDialog();
    ~ChatPanelLayer() override;
    void setRoomID(int nRoomId) { m_nRoomID = nRoomId; }
    void onShowDialog() override;
    void onEnter() override;
    void onExit() override;

    void onTabClick(engine::Ref* pSender, TouchType eType);
    void onSendClick(engine::Ref* pSender, TouchType eType);
    void onPhraseSelected(engine::Ref* pSender, int nEvent);
    void sendChatMessage(int nType, int nTag, const std::string& strMessage);

    int getTab() const { return m_nTab; }
    engine::Node* getEmoji(int n) const;
    engine::ui::ListView* getPhraseList() const { return m_pPhraseList; }
    engine::ui::TextField* getInput() const { return m_pInput; }
    engine::ui::Button* getSendButton() const { return m_pSend; }
    engine::ui::Button* getEmojiTab() const { return m_pEmojiTab; }
    engine::ui::Button* getPhraseTab() const { return m_pPhraseTab; }

private:
    bool findWidgets();
    void buildPhrases();
    void buildEmoji();
    void listenForTouches();
    void dropListener();
    bool onTouchBegan(engine::Touch* pTouch, engine::Event* pEvent);
    void onTouchEnded(engine::Touch* pTouch, engine::Event* pEvent);
    void close();

    int m_nRoomID = 0;
    int m_nTab = TAB_PHRASES;
    int m_nTouchedEmoji = -1;
    bool m_bCloseRequested = false;
    bool m_bClosing = false;
    engine::Node* m_pRoot = nullptr;
    engine::Node* m_pPanelBody = nullptr;
    engine::ui::Button* m_pPhraseTab = nullptr;
    engine::ui::Button* m_pEmojiTab = nullptr;
    engine::ui::Button* m_pSend = nullptr;
    engine::ui::TextField* m_pInput = nullptr;
    engine::Node* m_pPhrases = nullptr;
    engine::ui::ListView* m_pPhraseList = nullptr;
    engine::Node* m_pEmoji = nullptr;
    engine::EventListenerTouchOneByOne* m_pListener = nullptr;
};

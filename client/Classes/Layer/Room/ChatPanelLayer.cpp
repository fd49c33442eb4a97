/*
 * Builds the chat dialog from a layout file and sends at most one message before removing itself.
 * Phrases, tabs and the send button report through widget callbacks, while emoji and touches
 * outside the panel are handled by a touch listener that exists only between onEnter() and
 * onExit(). The ways of sending meet in sendChatMessage(), which ends in close(). From then on
 * m_bClosing blocks further messages until the delayed removal.
 */
#include "Layer/Room/ChatPanelLayer.h"

#include "ButtonSound.h"
#include "GameApp.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Room/ChatTexts.h"
#include "Utility/StringUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutReader.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"

#include <cstdio>

namespace {

constexpr const char* kLayoutFile = "ChatPanelLayer.csb";
constexpr const char* kSeparator = "room/xian.png";
constexpr const char* kCloseKey = "closeChatPanel";
constexpr int kTouchPriority = -33;
constexpr float kPopInSeconds = 0.2f;
constexpr float kCloseDelay = 0.01f;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// Inside a widget: the point in its own coordinates lies in (0, 0, width, height).
bool contains(const engine::Node* pNode, const engine::Vec2& worldPoint)
{
    // An emoji whose sprite could not be made arrives here as null and simply is not hit.
    if (pNode == nullptr) return false;
    const engine::Vec2 local = pNode->convertToNodeSpace(worldPoint);
    const engine::Size size = pNode->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

} // namespace

ChatPanelLayer* ChatPanelLayer::create() { return createDialog<ChatPanelLayer>(); }

// Covers a panel destroyed while its listener is still registered; after a normal onExit() this
// does nothing.
ChatPanelLayer::~ChatPanelLayer() { dropListener(); }

// On false nothing has been attached to this layer yet. The dimming layer is added before the
// layout, so it lies behind the panel.
bool ChatPanelLayer::initDialog()
{
    if (!engine::Layer::init()) return false;
    m_pRoot = engine::LayoutReader::createNodeWithFile(kLayoutFile);
    if (m_pRoot == nullptr || !findWidgets()) return false;
    // The dimming layer swallows every touch under the panel.
    engine::LayerColor* pDim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100));
    auto* pSwallow = engine::EventListenerTouchOneByOne::create();
    pSwallow->setSwallowTouches(true);
    // Claiming the touch at its start is what makes swallowing take effect; the callback has
    // nothing else to do.
    pSwallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(pSwallow, pDim);
    addChild(pDim);
    addChild(m_pRoot);
    buildPhrases();
    buildEmoji();
    return true;
}

// Looks up every widget before testing them, so the callbacks are registered only when the layout
// is complete.
bool ChatPanelLayer::findWidgets()
{
    m_pPanelBody = findLayoutWidget<engine::Node>(m_pRoot, kLayoutFile, "spr_panel_root");
    m_pPhraseTab = findLayoutWidget<engine::ui::Button>(m_pRoot, kLayoutFile, "btn_normal_text");
    m_pEmojiTab = findLayoutWidget<engine::ui::Button>(m_pRoot, kLayoutFile, "btn_emoji");
    m_pSend = findLayoutWidget<engine::ui::Button>(m_pRoot, kLayoutFile, "btn_send");
    m_pInput = findLayoutWidget<engine::ui::TextField>(m_pRoot, kLayoutFile, "tx_input");
    if (!m_pPanelBody || !m_pPhraseTab || !m_pEmojiTab || !m_pSend || !m_pInput) return false;
    for (engine::ui::Button* pTab : {m_pPhraseTab, m_pEmojiTab})
        pTab->addTouchEventListener(
            [this](engine::Ref* pSender, TouchType eType) { onTabClick(pSender, eType); });
    m_pSend->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onSendClick(pSender, eType); });
    // The open tab's button is disabled, so a click can only mean the other tab. onTabClick()
    // relies on this and does not look at the sender.
    m_pPhraseTab->setEnabled(false);
    m_pEmojiTab->setEnabled(true);
    return true;
}

// Each phrase becomes exactly one list item, because the item's index is what goes to the server.
// The separator is therefore a child of its item; as an item of its own it would shift the numbers
// of the phrases after it.
void ChatPanelLayer::buildPhrases()
{
    m_pPhrases = engine::Node::create();
    m_pRoot->addChild(m_pPhrases);
    m_pPhraseList = engine::ui::ListView::create();
    m_pPhraseList->setContentSize(engine::Size(830, 460));
    m_pPhraseList->setPosition(engine::Vec2(240, 180));
    m_pPhraseList->setBounceEnabled(true);
    for (const char* pPhrase : ChatTexts::kPhrases) {
        engine::ui::Layout* pItem = engine::ui::Layout::create();
        pItem->setContentSize(engine::Size(800, 75));
        pItem->setTouchEnabled(true);
        engine::Label* pText =
            engine::Label::createWithSystemFont(StringUtility::GB2312ToUtf8(pPhrase), "Arial", 30);
        pText->setColor(engine::Color3B(116, 66, 29));
        pText->setAnchorPoint(engine::Vec2(0, 0.5f));
        pText->setPosition(engine::Vec2(40, 30));
        pItem->addChild(pText);
        engine::Sprite* pLine = engine::Sprite::create(kSeparator);
        // The separator is decoration: without its picture the phrase is still listed.
        if (pLine != nullptr) {
            pLine->setAnchorPoint(engine::Vec2(0, 0.5f));
            pLine->setPosition(engine::Vec2(0, 0));
            pLine->setScaleX(17.7f);
            pItem->addChild(pLine);
        }
        m_pPhraseList->pushBackCustomItem(pItem);
    }
    m_pPhraseList->addEventListener(
        [this](engine::Ref* pSender, engine::ui::ListView::EventType eType) {
            onPhraseSelected(pSender, static_cast<int>(eType));
        });
    m_pPhrases->addChild(m_pPhraseList);
}

// Starts hidden, matching the initial TAB_PHRASES.
void ChatPanelLayer::buildEmoji()
{
    m_pEmoji = engine::Node::create();
    m_pEmoji->setVisible(false);
    m_pRoot->addChild(m_pEmoji);
    for (int n = 1; n <= ChatTexts::EMOJI_COUNT; ++n) {
        char szFrame[48];
        std::snprintf(szFrame, sizeof szFrame, ChatTexts::emojiFrameFormat(), n);
        engine::Sprite* pEmoji = engine::Sprite::createWithSpriteFrameName(szFrame);
        // A missing frame leaves a gap in the grid; the other emoji keep their numbers and places.
        if (pEmoji == nullptr) continue;
        // Five in a row, 170 apart, filled from the top left. Emoji 7 has column 6 % 5 = 1 and row
        // 6 / 5 = 1, which puts it at (470, 410).
        pEmoji->setPosition(
            engine::Vec2(300.0f + 170.0f * ((n - 1) % 5), 580.0f - 170.0f * ((n - 1) / 5)));
        // The tag is the emoji's number, from 1, by which getEmoji() finds it again.
        pEmoji->setTag(n);
        m_pEmoji->addChild(pEmoji);
    }
}

// Null for a number outside the range or an emoji whose sprite was not made.
engine::Node* ChatPanelLayer::getEmoji(int n) const { return m_pEmoji->getChildByTag(n); }

void ChatPanelLayer::listenForTouches()
{
    m_pListener = engine::EventListenerTouchOneByOne::create();
    // Our own reference keeps m_pListener valid until dropListener() gives it back, whatever the
    // dispatcher does with its own.
    m_pListener->retain();
    m_pListener->setSwallowTouches(true);
    m_pListener->onTouchBegan = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        return onTouchBegan(pTouch, pEvent);
    };
    m_pListener->onTouchEnded = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        onTouchEnded(pTouch, pEvent);
    };
    dispatcher()->addEventListenerWithFixedPriority(m_pListener, kTouchPriority);
}

// May be called repeatedly, as onExit() and the destructor both do: the pointer is cleared, so the
// reference is released only once.
void ChatPanelLayer::dropListener()
{
    if (m_pListener == nullptr) return;
    dispatcher()->removeEventListener(m_pListener);
    m_pListener->release();
    m_pListener = nullptr;
}

void ChatPanelLayer::onEnter()
{
    GameBaseDialogLayer::onEnter();
    // Only while on screen: a panel waiting in the dialog queue, and one dropped from it with
    // the room, leaves no listener behind that calls into it.
    if (m_pListener == nullptr) listenForTouches();
}

void ChatPanelLayer::onExit()
{
    // The listener goes first, so no touch reaches the panel once it is leaving the scene.
    dropListener();
    GameBaseDialogLayer::onExit();
}

// Centres the layout in the visible area and lets it grow from nothing. The anchor in the middle
// makes it grow evenly to all sides.
void ChatPanelLayer::onShowDialog()
{
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    m_pRoot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_pRoot->setPosition(origin + engine::Vec2(window.width / 2, window.height / 2));
    m_pRoot->setScale(0.0f);
    m_pRoot->runAction(engine::ScaleTo::create(kPopInSeconds, 1.0f));
}

// Decides what a touch is for; true claims it and brings it to onTouchEnded(), false leaves it to
// the widgets. Outside the panel body and both tabs it becomes a request to close. Inside, the
// phrase tab claims nothing, so that the list can scroll and select, and the emoji tab claims only
// a touch on an emoji.
bool ChatPanelLayer::onTouchBegan(engine::Touch* pTouch, engine::Event*)
{
    // While closing, touches are still claimed so that they do not reach the widgets during the
    // short delay.
    if (m_bClosing) return true;
    const engine::Vec2 point = pTouch->getLocation();
    if (!contains(m_pPanelBody, point) && !contains(m_pPhraseTab, point) &&
        !contains(m_pEmojiTab, point)) {
        m_bCloseRequested = true;
        return true;
    }
    if (m_nTab == TAB_PHRASES) return false;
    // Where two emoji overlap, the lower number wins.
    for (int n = 1; n <= ChatTexts::EMOJI_COUNT; ++n) {
        if (!contains(getEmoji(n), point)) continue;
        m_nTouchedEmoji = n;
        return true;
    }
    return false;
}

// Only claimed touches arrive here, so either closing was requested or m_nTouchedEmoji is set. The
// position of the release is not looked at: a finger that slides off an emoji still sends it.
void ChatPanelLayer::onTouchEnded(engine::Touch*, engine::Event*)
{
    if (m_bClosing) return;
    playButtonClickSound();
    if (m_bCloseRequested)
        close();
    else
        sendChatMessage(ChatTexts::CHAT_EMOJI, m_nTouchedEmoji, "");
}

void ChatPanelLayer::onPhraseSelected(engine::Ref*, int nEvent)
{
    // Only the end of a selection counts; acting on its start as well would react before the
    // finger is lifted.
    if (nEvent != static_cast<int>(engine::ui::ListView::EventType::ON_SELECTED_ITEM_END)) return;
    playButtonClickSound();
    sendChatMessage(ChatTexts::CHAT_PHRASE, m_pPhraseList->getCurSelectedIndex(), "");
}

// Switches to whichever tab is not open. Visibility, the buttons' enabled state and m_nTab have to
// change together, since onTouchBegan() judges by m_nTab alone.
void ChatPanelLayer::onTabClick(engine::Ref*, TouchType eType)
{
    if (eType != TouchType::ENDED) return;
    playButtonClickSound();
    const bool bToEmoji = m_nTab == TAB_PHRASES;
    m_pEmoji->setVisible(bToEmoji);
    m_pPhrases->setVisible(!bToEmoji);
    m_pEmojiTab->setEnabled(!bToEmoji);
    m_pPhraseTab->setEnabled(bToEmoji);
    m_nTab = bToEmoji ? TAB_EMOJI : TAB_PHRASES;
}

void ChatPanelLayer::onSendClick(engine::Ref*, TouchType eType)
{
    if (eType != TouchType::ENDED) return;
    playButtonClickSound();
    const std::string strText = m_pInput->getString();
    // An empty input sends nothing and leaves the panel open. The tag -1 stands for no phrase or
    // emoji.
    if (!strText.empty()) sendChatMessage(ChatTexts::CHAT_TEXT, -1, strText);
}

// The meaning of nTag depends on nType: the list index from 0 for a phrase, the number from 1 for
// an emoji, -1 for typed text. The room comes from setRoomID(), which has to be called beforehand,
// or the request carries room 0.
void ChatPanelLayer::sendChatMessage(int nType, int nTag, const std::string& strMessage)
{
    if (m_bClosing) return;
    GameApp* pApp = GameApp::getInstance();
    const PlayerInfo* pLogin = pApp != nullptr ? pApp->getLoginPlayer() : nullptr;
    // Without a logged-in player nothing is sent and the panel stays open, because close() is not
    // reached.
    if (pLogin == nullptr) return;
    Json::Value request = RoomRequests::makeInRoom(TcpCmd::REQ_CHAT, pLogin->uid, m_nRoomID);
    request["type"] = nType;
    request["tag"] = nTag;
    request["message"] = strMessage;
    RoomRequests::send(request);
    close();
}

void ChatPanelLayer::close()
{
    // Once: a second touch while closing neither sends nor closes again.
    m_bClosing = true;
    // Removal runs onExit(), which releases the touch listener. The delay lets the listener or
    // widget callback that led here return first.
    scheduleOnce([this](float) { removeFromParent(); }, kCloseDelay, kCloseKey);
}

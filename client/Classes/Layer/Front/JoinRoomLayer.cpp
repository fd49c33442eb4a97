/*
 * Collects a six-digit room number and sends it through the hall. Keypad clicks and typed text
 * both end in typeDigit, which draws the digit in its place, stores it and, at the sixth, sends
 * the request and clears the entry. m_nCount is the shared state: it is the next free index in
 * m_szDigits and the number of places holding an image, so typing, deleting and clearing must keep
 * both in step. The text listener is made once in initLayer but has the focus only between onEnter
 * and onExit. Once m_bClosing is set, typed text and keys change nothing more.
 */
#include "Layer/Front/JoinRoomLayer.h"

#include "ButtonSound.h"
#include "Layer/Base/LayoutWidget.h"
#include "Layer/Base/RoomRequests.h"
#include "Layer/Front/GameHallLayer.h"
#include "Layer/Front/RoomDialogFrame.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kLayoutFile = "JoinRoomNode.csb";

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The format must take exactly one int. The result is cut at 31 characters, enough for the names
// built here: "hall/number/%d.png" with 7 gives the 17 characters of hall/number/7.png.
std::string formatted(const char* format, int n)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, format, n);
    return szName;
}

} // namespace

JoinRoomLayer* JoinRoomLayer::create(GameHallLayer* hall)
{
    return createDialog<JoinRoomLayer>(hall);
}

JoinRoomLayer::~JoinRoomLayer()
{
    // Balances the retain in initLayer. The pointer is still null when initLayer failed before
    // making the listener.
    if (m_pTextInput != nullptr) m_pTextInput->release();
}

bool JoinRoomLayer::initLayer(GameHallLayer* hall)
{
    if (!engine::Layer::init()) return false;
    m_pHall = hall;
    m_rootNode = RoomDialogFrame::build(this, kLayoutFile);
    if (m_rootNode == nullptr || !attachKeypad()) return false;
    m_pDimLayer = m_rootNode->getParent();
    // Clears the seventh byte too. typeDigit writes indices 0 to 5 only, so that zero stays in
    // place and ends the string atoi reads.
    std::memset(m_szDigits, 0, sizeof m_szDigits);
    m_nCount = 0;
    RoomDialogFrame::listenForKeys(
        this, [this](engine::KeyCode eKey, bool bPressed) { return onKey(eKey, bPressed); });
    // Typed digits arrive as text; the listener has the focus while the popup is on screen.
    m_pTextInput = engine::EventListenerTextInput::create();
    // The dispatcher holds the listener only while the popup is entered, so this reference keeps
    // it alive before onEnter and after onExit.
    m_pTextInput->retain();
    m_pTextInput->onTextInput = [this](const std::string& strText, engine::Event*) {
        onTypedText(strText);
    };
    return true;
}

// Any missing widget fails the whole popup, which lets the handlers use the buttons and digit
// places without null checks.
bool JoinRoomLayer::attachKeypad()
{
    auto* pClose = findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, "btn_close");
    m_pDel = findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, "btn_del");
    m_pReInput = findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, "btn_re_input");
    if (pClose == nullptr || m_pDel == nullptr || m_pReInput == nullptr) return false;
    for (int d = 0; d <= 9; ++d) {
        const std::string strName = formatted("btn_num%d", d);
        auto* pKey = findLayoutWidget<engine::ui::Button>(m_rootNode, kLayoutFile, strName.c_str());
        if (pKey == nullptr) return false;
        // The tag carries the digit to onClickJoinRoomNum, so one handler serves all ten keys.
        pKey->setTag(d);
        pKey->addTouchEventListener(
            [this](engine::Ref* pSender, TouchType eType) { onClickJoinRoomNum(pSender, eType); });
    }
    for (int i = 0; i < ROOM_DIGITS; ++i) {
        if (digitPlace(i) == nullptr) {
            TLOG_ERROR("%s has no digit place \"spr_input%d\"", kLayoutFile, i);
            return false;
        }
    }
    pClose->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onClosePopWndBtnClick(pSender, eType); });
    m_pDel->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onClickJoinRoomDelNum(pSender, eType); });
    m_pReInput->addTouchEventListener(
        [this](engine::Ref* pSender, TouchType eType) { onClickJoinRoomResetNum(pSender, eType); });
    return true;
}

engine::Node* JoinRoomLayer::digitPlace(int nIndex) const
{
    return m_rootNode->findChild(formatted("spr_input%d", nIndex));
}

void JoinRoomLayer::onShowDialog() { RoomDialogFrame::playEntry(m_rootNode); }

void JoinRoomLayer::onEnter()
{
    GameBaseDialogLayer::onEnter();
    dispatcher()->addEventListenerWithSceneGraphPriority(m_pTextInput, this);
    dispatcher()->setTextInputFocus(m_pTextInput);
    engine::Window::setTextInputActive(true);
}

// Undoes onEnter in reverse: the focus goes before the listener does, and the base class leaves
// last.
void JoinRoomLayer::onExit()
{
    dispatcher()->clearTextInputFocus(m_pTextInput);
    dispatcher()->removeEventListener(m_pTextInput);
    engine::Window::setTextInputActive(false);
    GameBaseDialogLayer::onExit();
}

void JoinRoomLayer::onClickJoinRoomNum(engine::Ref* sender, TouchType phase)
{
    if (phase != TouchType::ENDED) return;
    auto* pKey = dynamic_cast<engine::Node*>(sender);
    if (pKey != nullptr) typeDigit(pKey->getTag());
}

void JoinRoomLayer::typeDigit(int nDigit)
{
    // A digit beyond the sixth place is ignored, which keeps the write below inside m_szDigits.
    if (nDigit < 0 || nDigit > 9 || m_nCount >= ROOM_DIGITS) return;
    playButtonClickSound();
    if (engine::Sprite* pImage = engine::Sprite::create(formatted("hall/number/%d.png", nDigit))) {
        // m_nCount still counts the digits before this one: with 3 typed, the image goes into
        // spr_input3, the fourth place. A digit whose image cannot be made is counted all the
        // same.
        engine::Node* pPlace = digitPlace(m_nCount);
        const engine::Size size = pPlace->getContentSize();
        pImage->setPosition(size.width / 2.0f, size.height / 2.0f);
        pPlace->addChild(pImage);
    }
    m_szDigits[m_nCount] = static_cast<char>('0' + nDigit);
    ++m_nCount;
    if (m_nCount < ROOM_DIGITS) return;
    // The sixth digit sends at once; the entry is cleared for the next try.
    m_pHall->sendRoomRequest(RoomRequests::enterRoom(std::atoi(m_szDigits)));
    onClickJoinRoomResetNum(nullptr, TouchType::ENDED);
}

void JoinRoomLayer::onClickJoinRoomDelNum(engine::Ref*, TouchType phase)
{
    if (phase != TouchType::ENDED || m_nCount <= 0) return;
    // With 4 digits typed this empties place 3. The character stays in m_szDigits until the next
    // digit overwrites it.
    digitPlace(m_nCount - 1)->removeAllChildrenWithCleanup(true);
    --m_nCount;
}

void JoinRoomLayer::onClickJoinRoomResetNum(engine::Ref*, TouchType phase)
{
    if (phase != TouchType::ENDED) return;
    playButtonClickSound();
    // Just the first m_nCount places hold images. The characters need no clearing, since six new
    // ones are written before the next send.
    for (int i = m_nCount - 1; i >= 0; --i) digitPlace(i)->removeAllChildrenWithCleanup(true);
    m_nCount = 0;
}

void JoinRoomLayer::onClosePopWndBtnClick(engine::Ref* sender, TouchType phase)
{
    if (phase != TouchType::ENDED || m_bClosing) return;
    m_bClosing = true;
    playButtonClickSound();
    // A click moves the panel around the close button; from the keyboard the sender is null and
    // the whole layout root moves instead.
    RoomDialogFrame::playExit(sender, m_rootNode, this);
}

// Desktop keys: the keypad's digits as typed text, Backspace deletes, Escape closes.

void JoinRoomLayer::onTypedText(const std::string& strText)
{
    if (m_pHall->isWaitingForRoom() || m_bClosing) return;
    for (char c : strText) {
        if (c >= '0' && c <= '9') typeDigit(c - '0');
        // Asked again after each character, because one text event may hold several digits and the
        // sixth sends the request; what follows it is dropped once the hall is waiting.
        if (m_pHall->isWaitingForRoom()) return;
    }
}

// True claims the key even when nothing is done, so neither press nor release of these two keys
// reaches a later listener. Backspace acts on the press, the back key on the release, which is
// also what onBackKey passes in.
bool JoinRoomLayer::onKey(engine::KeyCode eKey, bool bPressed)
{
    if (eKey != engine::KeyCode::KEY_BACK && eKey != engine::KeyCode::KEY_BACKSPACE) return false;
    if (m_pHall->isWaitingForRoom() || m_bClosing) return true;
    if (eKey == engine::KeyCode::KEY_BACKSPACE && bPressed)
        onClickJoinRoomDelNum(nullptr, TouchType::ENDED);
    else if (eKey == engine::KeyCode::KEY_BACK && !bPressed)
        onClosePopWndBtnClick(nullptr, TouchType::ENDED);
    return true;
}

/*
 * Turns key events into calls on the operation board and the local hand. A press goes through
 * onKeyPressed to takeKey, which handles the arrows, Enter and Space and hands other keys to
 * pressBoard. The bool that comes back says whether the key was used, and only then is the event
 * stopped. m_eTaken links a used press to its release.
 */
#include "Layer/Room/TableKeyboard.h"

#include "GameNode/OperateBoard.h"
#include "Layer/Room/GameRoomLocalHand.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

TableKeyboard::TableKeyboard(engine::Node* pOwner, OperateBoard* pBoard, GameRoomLocalHand& hand,
                             Pause paused)
    : m_pBoard(pBoard), m_hand(hand), m_paused(std::move(paused))
{
    engine::EventListenerKeyboard* pListener = engine::EventListenerKeyboard::create();
    pListener->onKeyPressed = [this](engine::KeyCode eKey, engine::Event* pEvent) {
        if (onKeyPressed(eKey)) pEvent->stopPropagation();
    };
    pListener->onKeyReleased = [this](engine::KeyCode eKey, engine::Event* pEvent) {
        if (onKeyReleased(eKey)) pEvent->stopPropagation();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        pListener, pOwner);
}

bool TableKeyboard::onKeyPressed(engine::KeyCode eKey)
{
    // The pause is asked first, so a paused table leaves both board and hand untouched.
    const bool bTaken = !m_paused() && takeKey(eKey);
    // Only the latest press is remembered, and one that was not taken clears it, so its release
    // passes on to other listeners.
    m_eTaken = bTaken ? eKey : engine::KeyCode::KEY_NONE;
    return bTaken;
}

bool TableKeyboard::onKeyReleased(engine::KeyCode eKey)
{
    if (eKey != m_eTaken || eKey == engine::KeyCode::KEY_NONE) return false;
    m_eTaken = engine::KeyCode::KEY_NONE;
    return true;
}

bool TableKeyboard::takeKey(engine::KeyCode eKey)
{
    switch (eKey) {
    // The board's gang choice row, while it shows, comes before the hand.
    case engine::KeyCode::KEY_LEFT_ARROW:
        // The hand is asked only when the board returns false, so one press never moves both
        // choices.
        return m_pBoard->chooseGangByKey(-1) || m_hand.chooseByKey(-1);
    case engine::KeyCode::KEY_RIGHT_ARROW:
        return m_pBoard->chooseGangByKey(1) || m_hand.chooseByKey(1);
    case engine::KeyCode::KEY_ENTER:
    case engine::KeyCode::KEY_SPACE:
        return m_pBoard->takeGangChoiceByKey() || m_hand.playChosenByKey();
    default:
        return pressBoard(eKey);
    }
}

bool TableKeyboard::pressBoard(engine::KeyCode eKey)
{
    using Key = OperateBoard::Key;
    switch (eKey) {
    case engine::KeyCode::KEY_P:
        return m_pBoard->pressKey(Key::PENG);
    case engine::KeyCode::KEY_G:
        return m_pBoard->pressKey(Key::GANG);
    case engine::KeyCode::KEY_H:
        return m_pBoard->pressKey(Key::HU);
    case engine::KeyCode::KEY_L:
        // With the board away, L ends the choice of covers the declaration opened.
        return m_pBoard->pressKey(Key::LIANG) || m_hand.confirmLiangByKey();
    // With no pass to press this returns false, and the event travels on to the other key
    // listeners.
    case engine::KeyCode::KEY_BACK:
        return m_pBoard->pressKey(Key::PASS);
    default:
        return false;
    }
}

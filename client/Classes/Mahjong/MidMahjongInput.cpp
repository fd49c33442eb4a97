/*
 * Turns touches and key presses on the local hand into picks, and picks into requests for a
 * discard, an an gang or a liang dao. Both routes pass takesPicks and meet in
 * onBaseLayerTouchEnded, where the tile's tag and height decide whether it is toggled, raised or
 * played. The playerSelect methods open a selection by tagging tiles and setting a mode flag;
 * playTouchedMj closes all modes again before it sends or goes on to the tiles to cover. A played
 * tile leaves the hand list but stays on the table as m_pTouchedMj until the server's answer
 * settles it.
 */
#include "Mahjong/MidMahjongInput.h"

#include "GameAudioEngine.h"
#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongLayout.h"
#include "Mahjong/MidMahjongManager.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"
#include "wire/TcpMessageFields.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>

using namespace MidMahjongInput;
using namespace MidMahjongLayout;

void MidMahjongInput::playCardClick()
{
    GameAudioEngine::getInstance()->playEffect("sound/audio_card_click.m4a");
}

// Registered from creation on, so the hand sees touches before the scene's own handlers; off
// while the manager is away from the screen.
void MidMahjongManager::listenToTouches(bool bListen)
{
    // Calls may repeat: init registers and the first onEnter asks again, so an unchanged state
    // returns here. m_bListening takes the result of the registration, which lets a failed one be
    // tried again.
    if (!m_pTouchListener || bListen == m_bListening) return;
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (bListen)
        m_bListening =
            pDispatcher->addEventListenerWithFixedPriority(m_pTouchListener, kTouchPriority);
    else {
        pDispatcher->removeEventListener(m_pTouchListener);
        m_bListening = false;
    }
}

// The drawn tile joins the hand list where it stands, so that it can be offered too.
void MidMahjongManager::mergeDrawnMj()
{
    if (!m_pDrawnMj) return;
    m_vecInHandMjs.push_back(m_pDrawnMj);
    m_pDrawnMj = nullptr;
}

// Every tile whose value is in vecCodes gets the tag, so with code 5 and four 5s in hand any of
// the four can be picked. The drawn tile has to be merged first, because mayPickDrawn refuses a
// separate drawn tile during this selection.
void MidMahjongManager::playerSelectAnGang(std::vector<int>& vecCodes)
{
    mergeDrawnMj();
    for (MidDirMahjong* pTile : m_vecInHandMjs) {
        pTile->setOpacity(kNotOfferedOpacity);
        if (std::find(vecCodes.begin(), vecCodes.end(), pTile->getMjValue()) != vecCodes.end()) {
            pTile->setOpacity(255);
            pTile->setTag(mj_an_gang_tag);
        }
    }
    m_bGangSelecting = true;
}

// Tags the tiles whose discard would allow the declaration and dims the rest. With pChoices null
// nothing is tagged, so mayPick finds no tile to offer.
void MidMahjongManager::playerSelectLiang(std::vector<LiangDaoSelection>* pChoices)
{
    mergeDrawnMj();
    // The old tip leaves before the pointer is overwritten; otherwise it would stay on the table
    // with nothing left to remove it by.
    if (m_pLiangTip) m_pLiangTip->removeFromParent();
    m_pLiangTip = LiangTipNode::create();
    if (m_pLiangTip) {
        m_pLiangTip->setPosition(engine::Vec2(MahjongTable::visibleCentre().x, 0));
        addChild(m_pLiangTip, MahjongTable::kTopZOrder);
        m_pLiangTip->setOwner(this);
        m_pLiangTip->setLiangDaoSelection(pChoices);
    }
    for (MidDirMahjong* pTile : m_vecInHandMjs) {
        TLOG_DEBUG(" crash ");
        pTile->setOpacity(kNotOfferedOpacity);
        if (!pChoices) continue;
        for (const LiangDaoSelection& choice : *pChoices) {
            if (choice.pickOutMj != pTile->getMjValue()) continue;
            pTile->setOpacity(255);
            pTile->setTag(mj_liang_dao_tag);
            break;
        }
    }
    m_bLiangSelecting = true;
}

// Second step of the declaration, reached from playTouchedMj once the tile to discard has been
// picked. The tip names the values that may be covered with that discard, and the remaining tiles
// are retagged accordingly, which also replaces their mj_liang_dao_tag.
void MidMahjongManager::selectGaiMj(MidDirMahjong* pTile)
{
    TLOG_DEBUG("selectGaiMj");
    m_pLiangDaoMj = pTile;
    std::vector<int>* pCover =
        m_pLiangTip ? m_pLiangTip->onSelectLiangMj(pTile->getMjValue()) : nullptr;
    // Values chosen in an earlier declaration must not travel with this one.
    m_vecLiangCoverSelection.clear();
    // With no tip or nothing to cover there is no further choice, so the request goes out at once.
    if (!pCover || pCover->empty()) {
        onSendLiangDao();
        return;
    }
    for (MidDirMahjong* pOther : m_vecInHandMjs) {
        if (pOther == pTile) continue;
        const bool bOffered =
            std::find(pCover->begin(), pCover->end(), pOther->getMjValue()) != pCover->end();
        pOther->setTag(bOffered ? mj_gai_tag : mj_not_gai_tag);
        pOther->setOpacity(bOffered ? 255 : kNotGaiOpacity);
    }
    // playTouchedMj has just cleared all three mode flags. Without this one takesPicks would
    // refuse the taps and keys that choose the tiles to cover.
    m_bLiangSelecting = true;
}

// Sends the declared tile with the values chosen for covering, then ends the selection and takes
// the tip away.
void MidMahjongManager::onSendLiangDao()
{
    Json::Value request = MahjongRequest::begin(TcpCmd::REQ_LIANG_DAO, m_nRoomID);
    if (m_pLiangDaoMj) {
        request[TcpField::OUT_MJ] = m_pLiangDaoMj->getMjValue();
        // Toggling tiles to cover has moved m_pTouchedMj to them. It is set back to the declared
        // tile because onPlayOutOneMj looks there first for the tile to discard.
        m_pTouchedMj = m_pLiangDaoMj;
    }
    TLOG_DEBUG("liangSelectionSize = %d", static_cast<int>(m_vecLiangCoverSelection.size()));
    // A value stands for its whole group: with the 3s and the 5s raised, the array holds 3 and 5,
    // not six entries. With nothing chosen the field is not written at all.
    for (std::size_t i = 0; i < m_vecLiangCoverSelection.size(); ++i)
        request[TcpField::GAI_MJS][static_cast<int>(i)] = m_vecLiangCoverSelection[i];
    MahjongRequest::send(request, m_requestSender);
    // Nothing more to pick: a later touch must not take the place of the declared tile.
    m_bLiangSelecting = false;
    // The tint goes before the pointer is dropped, since afterwards nothing would know which tile
    // to turn white again.
    if (m_pKeyChosenGai != nullptr) m_pKeyChosenGai->setColor(engine::Color3B::WHITE);
    m_pKeyChosenGai = nullptr;
    if (m_pLiangTip) m_pLiangTip->removeFromParent();
    m_pLiangTip = nullptr;
}

// Covers or uncovers a group of equal tiles. Height is the record of the choice: a tile at 13 is
// below the threshold of 70 and goes up to 73, and one at 73 goes back to 13.
void MidMahjongManager::toggleGaiMj(MidDirMahjong* pTile)
{
    const int nMjValue = pTile->getMjValue();
    int nToggled = 0;
    for (MidDirMahjong* pOther : m_vecInHandMjs) {
        // A covered group is three tiles, so a fourth of the same value is left where it stands.
        if (nToggled == 3) break;
        if (pOther->getMjValue() != nMjValue) continue;
        pOther->setPositionY(pOther->getPositionY() < kPlayThresholdY ? kRaisedY : kRowY);
        ++nToggled;
    }
    // Read after the loop, so this is the tile's new height: up means the value was just chosen,
    // down means it was just given back.
    if (pTile->getPositionY() > kPlayThresholdY) {
        TLOG_DEBUG("m_vecLiangCoverSelection.push_back : %d", nMjValue);
        m_vecLiangCoverSelection.push_back(nMjValue);
    } else {
        for (auto it = m_vecLiangCoverSelection.begin(); it != m_vecLiangCoverSelection.end();) {
            if (*it != nMjValue) {
                ++it;
                continue;
            }
            TLOG_DEBUG("m_vecLiangCoverSelection.erase : %d", nMjValue);
            it = m_vecLiangCoverSelection.erase(it);
        }
    }
    playCardClick();
}

// Tests the point in the tile's own coordinates, so the tile's place on the table does not matter;
// the edges count as hits. A hit also dims the tile, and onBaseLayerTouchEnded brings a picked one
// back to full opacity.
bool MidMahjongManager::isTouchTheMj(engine::Touch* pTouch, MidDirMahjong* pTile)
{
    const engine::Vec2 point = pTile->convertToNodeSpace(pTouch->getLocation());
    const engine::Size size = pTile->getContentSize();
    if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
    pTile->setOpacity(kTouchedOpacity);
    return true;
}

// A tile tagged for covering passes whatever the mode flags say. An untagged tile passes while a
// discard is open, but no longer once m_bLiangSelecting is set, even if m_bCanPlayOut still is.
bool MidMahjongManager::mayPick(MidDirMahjong* pTile) const
{
    if (pTile->getTag() == mj_gai_tag) return true;
    return (m_bCanPlayOut && !m_bLiangSelecting) ||
        (m_bLiangSelecting && pTile->getTag() == mj_liang_dao_tag) ||
        (m_bGangSelecting && pTile->getTag() == mj_an_gang_tag);
}

MidDirMahjong* MidMahjongManager::pickAt(engine::Touch* pTouch)
{
    for (MidDirMahjong* pTile : m_vecInHandMjs) {
        if (!isTouchTheMj(pTouch, pTile)) continue;
        TLOG_DEBUG("#####  TouchTheMj : %d", pTile->getMjValue());
        // A tile that cannot be covered ends the search, while a tile that merely may not be
        // picked lets it go on to the next one and to the drawn tile.
        if (pTile->getTag() == mj_not_gai_tag) return nullptr;
        if (mayPick(pTile)) return pTile;
    }
    // mayPickDrawn comes first: it rules out a null drawn tile, and it keeps a refused one from
    // being dimmed by the hit test.
    if (mayPickDrawn() && isTouchTheMj(pTouch, m_pDrawnMj)) return m_pDrawnMj;
    return nullptr;
}

bool MidMahjongManager::mayPickDrawn() const
{
    return m_bCanPlayOut && m_pDrawnMj && !m_bLiangSelecting && !m_bGangSelecting;
}

bool MidMahjongManager::takesPicks() const
{
    if (m_bShowingDialog || isPlayRecord()) return false;
    // A won hand takes no more picks either; nor does a hand still being dealt or one whose
    // discard the server has not confirmed yet.
    if (m_eStatus != MM_STATUS_NORMAL || m_bDealing || m_bAwaitingPlayOut) return false;
    // With no discard open and no selection running there is nothing to pick.
    return m_bCanPlayOut || m_bLiangSelecting || m_bGangSelecting;
}

bool MidMahjongManager::onBaseLayerTouchBegan(engine::Touch* pTouch, engine::Event*)
{
    // Returning before m_pTouchedMj is assigned matters: while a discard awaits its confirmation,
    // that pointer still holds the played tile, and a stray touch must not replace it.
    if (!takesPicks()) return false;
    m_lastTouchLocation = pTouch->getLocation();
    m_pTouchedMj = pickAt(pTouch);
    return m_pTouchedMj != nullptr;
}

void MidMahjongManager::onBaseLayerTouchMoved(engine::Touch* pTouch, engine::Event*)
{
    if (!m_pTouchedMj) return;
    // These tiles do not follow the finger. For a tile to cover, height means chosen or not, and a
    // drag would upset what toggleGaiMj reads from it.
    if (m_pTouchedMj->getTag() == mj_gai_tag || m_pTouchedMj->getTag() == mj_liang_dao_tag) return;
    const engine::Vec2 location = pTouch->getLocation();
    // Moving by the difference keeps the tile's offset to the finger: a touch going from (100, 50)
    // to (104, 58) shifts the tile by (4, 8) instead of jumping its corner to the finger.
    m_pTouchedMj->setPosition(m_pTouchedMj->getPosition() + (location - m_lastTouchLocation));
    m_lastTouchLocation = location;
}

// Finishes a pick for both touches and keys. playChosenByKey passes null for both arguments, so
// they must stay unused here.
void MidMahjongManager::onBaseLayerTouchEnded(engine::Touch*, engine::Event*)
{
    MidDirMahjong* pTile = m_pTouchedMj;
    if (!pTile) return;
    pTile->setOpacity(255);
    if (pTile->getTag() == mj_gai_tag) {
        toggleGaiMj(pTile);
        return;
    }
    // A tap on a tile at 13 raises it to 73; the next tap finds it above 70 and plays it, as does
    // a drag that ends at 70 or higher. A tile tagged for the declaration skips the second tap and
    // is played at once.
    if (pTile->getPositionY() < kPlayThresholdY) {
        raise(pTile);
        if (pTile->getTag() != mj_liang_dao_tag) return;
    }
    playTouchedMj(pTile);
}

// Lists what a touch could pick, by the same rules as pickAt and in hand order, with the drawn
// tile last.
std::vector<MidDirMahjong*> MidMahjongManager::keyChoices() const
{
    std::vector<MidDirMahjong*> vecChoices;
    for (MidDirMahjong* pTile : m_vecInHandMjs)
        if (pTile->getTag() != mj_not_gai_tag && mayPick(pTile)) vecChoices.push_back(pTile);
    if (mayPickDrawn()) vecChoices.push_back(m_pDrawnMj);
    return vecChoices;
}

// The raised tile, as a second tap would play it; among tiles to cover, the keyboard's own.
MidDirMahjong* MidMahjongManager::keyChosen(const std::vector<MidDirMahjong*>& vecChoices) const
{
    for (MidDirMahjong* pTile : vecChoices) {
        if (pTile == m_pKeyChosenGai) return pTile;
        // Raised tiles to cover are passed over, because several groups can be up at once and
        // their height does not show which one the keyboard is on.
        if (pTile->getTag() != mj_gai_tag && pTile->getPositionY() > kPlayThresholdY) return pTile;
    }
    return nullptr;
}

// Moves the keyboard's choice by nStep places, wrapping at both ends. With no choice yet, a
// positive step starts at the first tile and any other at the last.
bool MidMahjongManager::chooseByKey(int nStep)
{
    if (!takesPicks()) return false;
    const std::vector<MidDirMahjong*> vecChoices = keyChoices();
    if (vecChoices.empty()) return false;
    const int nCount = static_cast<int>(vecChoices.size());
    const auto it = std::find(vecChoices.begin(), vecChoices.end(), keyChosen(vecChoices));
    int nNext = nStep > 0 ? 0 : nCount - 1;
    // The remainder of a negative step is negative in C++, hence the added nCount: with 5 choices,
    // index 0 and step -7 give (0 - 2 + 5) % 5 = 3.
    if (it != vecChoices.end())
        nNext = (static_cast<int>(it - vecChoices.begin()) + nStep % nCount + nCount) % nCount;
    MidDirMahjong* pTile = vecChoices[static_cast<std::size_t>(nNext)];
    // Only a tile still on offer is touched: the old choice may have left the hand since.
    if (std::find(vecChoices.begin(), vecChoices.end(), m_pKeyChosenGai) != vecChoices.end())
        m_pKeyChosenGai->setColor(engine::Color3B::WHITE);
    m_pKeyChosenGai = nullptr;
    if (pTile->getTag() == mj_gai_tag) {
        // Raising means covered here, and dimming means not coverable: the choice is tinted.
        m_pKeyChosenGai = pTile;
        pTile->setCascadeColorEnabled(true);
        pTile->setColor(kKeyChosenTint);
        playCardClick();
    } else {
        raise(pTile);
    }
    return true;
}

bool MidMahjongManager::playChosenByKey()
{
    if (!takesPicks()) return false;
    // A raised tile stands above the play threshold, so the shared touch end plays it; a tinted
    // tile to cover is toggled instead.
    m_pTouchedMj = keyChosen(keyChoices());
    if (m_pTouchedMj == nullptr) return false;
    onBaseLayerTouchEnded(nullptr, nullptr);
    return true;
}

bool MidMahjongManager::confirmLiangByKey()
{
    if (!takesPicks() || !m_bLiangSelecting || m_pLiangTip == nullptr) return false;
    return m_pLiangTip->pressDone();
}

// Keeps at most one tile of the hand raised by lowering the whole row first. The listener hears of
// a raised discard only when a plain discard is open; in a selection it is told that none is up.
void MidMahjongManager::raise(MidDirMahjong* pTile)
{
    for (MidDirMahjong* pOther : m_vecInHandMjs) pOther->setPositionY(kRowY);
    // The drawn tile stands apart from the row, so a raise elsewhere lowers it as well.
    if (m_pDrawnMj != nullptr && m_pDrawnMj != pTile) m_pDrawnMj->setPositionY(kRowY);
    pTile->setPositionY(kRaisedY);
    playCardClick();
    if (m_pRaiseListener == nullptr) return;
    if (m_bCanPlayOut && !m_bLiangSelecting && !m_bGangSelecting)
        m_pRaiseListener->onDiscardRaised(pTile);
    else
        m_pRaiseListener->onDiscardLowered();
}

void MidMahjongManager::tellLowered()
{
    if (m_pRaiseListener != nullptr) m_pRaiseListener->onDiscardLowered();
}

// Takes the tile out of the hand list and hands it to the request its tag calls for. The tile is
// not removed from the table here.
void MidMahjongManager::playTouchedMj(MidDirMahjong* pTile)
{
    pTile->setLocalZOrder(MahjongTable::kTopZOrder);
    const int nIndex = indexInHand(pTile);
    if (nIndex >= 0) {
        m_nTouchedMjIndex = nIndex;
        m_vecInHandMjs.erase(m_vecInHandMjs.begin() + nIndex);
    } else {
        // The drawn tile is not in the list, so its index is one past the row's end: 13 with 13
        // tiles in hand.
        m_nTouchedMjIndex = static_cast<int>(m_vecInHandMjs.size());
    }
    const int nTag = pTile->getTag();
    // Must come before the branches, because selectGaiMj may set m_bLiangSelecting again for the
    // tiles to cover.
    m_bCanPlayOut = m_bLiangSelecting = m_bGangSelecting = false;
    tellLowered();
    if (nTag == mj_liang_dao_tag) {
        TLOG_DEBUG("#########   m_pTouchedMj->getTag() == mj_liang_dao_tag");
        selectGaiMj(pTile);
    } else if (nTag == mj_an_gang_tag) {
        sendAnGang(pTile);
    } else {
        sendPlayOutMj(pTile);
    }
}

void MidMahjongManager::sendPlayOutMj(MidDirMahjong* pTile)
{
    Json::Value request = MahjongRequest::begin(TcpCmd::REQ_OUT_MJ, m_nRoomID);
    request[TcpField::OUT_MJ] = pTile->getMjValue();
    // Blocks further picks through takesPicks until onPlayOutOneMj or dropPendingPick clears it.
    m_bAwaitingPlayOut = true;
    ++m_nPlayOutSerial;
    MahjongRequest::send(request, m_requestSender);
}

// Sets no waiting flag: the modes cleared by playTouchedMj already stop further picks. The tile
// stays in m_pTouchedMj, where onAnGang finds it and takes it off the table.
void MidMahjongManager::sendAnGang(MidDirMahjong* pTile)
{
    Json::Value request = MahjongRequest::begin(TcpCmd::REQ_AN_GANG, m_nRoomID);
    request[TcpField::AN_GANG_MJ] = pTile->getMjValue();
    MahjongRequest::send(request, m_requestSender);
}

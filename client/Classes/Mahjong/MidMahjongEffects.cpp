/*
 * Animates the local hand: the opening deal, claim effects and the flight of a discard. The deal
 * runs showInHandMjInGameBegin in rounds, then coverMjAction, which sorts the row and ends the
 * dealing state. A discard starts in showPlayOutMj, which may send the drawn tile through
 * insertDrawnMj, and finishes in endOfPlayOut and finishPlayOut. The steps are chained by actions
 * that run later, so values they need are copied when the chain is built, while selection flags
 * and the row are read when a step runs.
 */
#include "Mahjong/MidMahjongEffects.h"

#include "GameAudioEngine.h"
#include "Mahjong/ClaimEffect.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongLayout.h"
#include "Mahjong/MidMahjongManager.h"
#include "Utility/LogUtility.h"

#include "engine/actions/CardinalSplineTo.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

#include <cmath>

using namespace MidMahjongEffects;
using namespace MidMahjongLayout;

// Fade and fall run together and both take 0.4 s. The place is absolute, so the tile lands there
// wherever it started.
engine::FiniteTimeAction* MidMahjongEffects::fallTo(const engine::Vec2& place)
{
    return engine::Spawn::create(engine::FadeIn::create(0.4f),
                                 engine::EaseIn::create(engine::MoveTo::create(0.4f, place), 0.4f));
}

// Takes a reference that the deleter gives back when the last copy of the pointer goes. A callback
// that captures the result keeps the node alive even after it has left the table.
std::shared_ptr<engine::Node> MidMahjongEffects::hold(engine::Node* pNode)
{
    pNode->retain();
    return std::shared_ptr<engine::Node>(pNode, [](engine::Node* p) { p->release(); });
}

// Deals up to four tiles a round, with m_nDealProgress holding how many are already down. The last
// tile of a round calls this method again when it lands, so 13 tiles fall as 4, 4, 4 and 1.
void MidMahjongManager::showInHandMjInGameBegin()
{
    GameAudioEngine::getInstance()->playEffect("sound/audio_get_card.m4a");
    const int nCount = static_cast<int>(m_vecInHandMjs.size());
    for (int i = m_nDealProgress + 1; i <= nCount; ++i) {
        MidDirMahjong* pTile = m_vecInHandMjs[i - 1];
        pTile->setVisible(true);
        pTile->setOpacity(10);
        engine::FiniteTimeAction* pFall = fallTo(engine::Vec2(pTile->getPositionX(), kRowY));
        // The test against nCount leaves a full last round to the branch below: with 8 tiles, tile
        // 8 goes on to coverMjAction instead of starting an empty round.
        if (i - m_nDealProgress == 4 && i < nCount) {
            m_nDealProgress = i;
            pTile->runAction(engine::Sequence::create(
                pFall, engine::CallFunc::create([this] { showInHandMjInGameBegin(); })));
            return;
        }
        if (i == nCount) {
            m_nDealProgress = 0;
            pTile->runAction(engine::Sequence::create(
                pFall, engine::CallFunc::create([this] { coverMjAction(); })));
            return;
        }
        pTile->runAction(pFall);
    }
    // Nothing left to deal (an empty hand).
    m_nDealProgress = 0;
    coverMjAction();
}

// Turns the row face down for half a second and sorts it meanwhile, so the tiles change places
// unseen.
void MidMahjongManager::coverMjAction()
{
    for (MidDirMahjong* pTile : m_vecInHandMjs) {
        pTile->changeStatus(MJ_STATUS_COVERED);
        pTile->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f),
            engine::CallFunc::create([pTile] { pTile->changeStatus(MJ_STATUS_IN_HAND); })));
    }
    sortInHandMj();
    for (std::size_t k = 0; k < m_vecInHandMjs.size(); ++k)
        m_vecInHandMjs[k]->setPosition(engine::Vec2(kMeldStartX + kStep * k, kRowY));
    engine::Action* pEnd = engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { m_bDealing = false; }));
    // The tag allows the pending end of the deal to be found or stopped by tag.
    pEnd->setTag(kDealEndTag);
    runAction(pEnd);
}

void MidMahjongManager::showClaimEffect(const ClaimEffect::Kind& kind, int nMjValue)
{
    std::function<void()> onEnd;
    // A peng opens the turn when it ends, unless a discard went out meanwhile.
    if (kind.bOpensTurn) {
        // The serial is copied now and compared when the effect ends; if it has changed, the turn
        // stays closed.
        const int nSerial = m_nPlayOutSerial;
        onEnd = [this, nSerial] {
            if (nSerial == m_nPlayOutSerial) openTurn();
        };
    }
    ClaimEffect::showForMid(this, kind, nMjValue, onEnd);
}

void MidMahjongManager::showPlayOutMj(std::vector<MahjongForm>& vecForms,
                                      std::vector<int>& vecInHandMjs,
                                      std::vector<int>& vecPlayOutMjs,
                                      std::vector<int>& vecCoveredMjs, MidDirMahjong* pTile,
                                      MahjongIndicate* pIndicate)
{
    // With no tile to fly, the seat is redrawn at once from the lists.
    if (!pTile) {
        removeDrawnMj();
        onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
        return;
    }
    pTile->setIsPlayingOut(true);
    // The index is taken before the count goes up below; it fixes the tile's place and later its
    // drawing order.
    const int nCount = m_nPlayOutCount;
    const engine::Vec2 from = pTile->getPosition();
    const engine::Vec2 target = playOutPlace(nCount);
    // Sideways plus vertical distance at 1000 units a second, measured from 60 above the start
    // because pShrink lifts the tile first. From (600, 60) to (500, 300) that is (100 + 180) /
    // 1000 = 0.28 s.
    const float fDuration =
        (std::abs(target.x - from.x) + std::abs(from.y + 60 - target.y)) / 1000.0f;
    engine::FiniteTimeAction* pShrink = engine::Spawn::create(
        engine::ScaleTo::create(0.15f, 0.5f), engine::MoveBy::create(0.15f, engine::Vec2(0, 60)));
    engine::FiniteTimeAction* pLie = engine::CallFunc::create([pTile] {
        pTile->changeStatus(MJ_STATUS_PLAY_OUT);
        pTile->setScale(1.0f);
    });
    // The curve begins where the lift ended, first heads for the target's height in the old column
    // and then goes across.
    engine::FiniteTimeAction* pFly = engine::EaseIn::create(
        engine::CardinalSplineTo::create(
            fDuration, {from + engine::Vec2(0, 60), engine::Vec2(from.x, target.y), target}, 1.0f),
        fDuration);
    engine::FiniteTimeAction* pMark = engine::CallFunc::create(
        [pIndicate, pTile] { MahjongTable::hangIndicate(pIndicate, pTile, engine::Vec2(20, 60)); });
    engine::FiniteTimeAction* pEnd =
        endOfPlayOut(vecForms, vecInHandMjs, vecCoveredMjs, pTile, nCount);
    // The drawn tile is either the one flying or a member of the row from now on.
    MidDirMahjong* pDrawn = m_pDrawnMj;
    m_pDrawnMj = nullptr;
    // The drawn tile itself was played, so the row has no gap to close.
    if (pTile == pDrawn) {
        pTile->runAction(engine::Sequence::create(pShrink, pLie, pFly, pMark, pEnd));
    } else if (!pDrawn) {
        // The index is copied because the touched index may change before the flight ends. The
        // tiles from the gap onwards then move one step left.
        const int nGap = m_nTouchedMjIndex;
        engine::FiniteTimeAction* pCloseGap = engine::CallFunc::create([this, nGap] {
            shiftInHand(nGap, static_cast<int>(m_vecInHandMjs.size()) - 1, -kStep, nullptr);
        });
        pTile->runAction(engine::Sequence::create(pShrink, pLie, pFly, pMark, pCloseGap, pEnd));
    } else {
        // pEnd goes to the drawn tile here, so the seat is redrawn when that tile's insertion is
        // done, not when the discard lands.
        pTile->runAction(engine::Sequence::create(pShrink, pLie, pFly, pMark));
        insertDrawnMj(pDrawn, pEnd);
    }
    ++m_nPlayOutCount;
    pTile->setLocalZOrder(MahjongTable::kTopZOrder);
}

// The end of a discard: the seat as the server listed it, the tile at its place.
engine::FiniteTimeAction* MidMahjongManager::endOfPlayOut(std::vector<MahjongForm>& vecForms,
                                                          std::vector<int>& vecInHandMjs,
                                                          std::vector<int>& vecCoveredMjs,
                                                          MidDirMahjong* pTile, int nIndex)
{
    // The end may run on another tile's action, after a redraw has removed pTile; the holder keeps
    // the parent check below valid.
    std::shared_ptr<engine::Node> holder = hold(pTile);
    // The lists are captured by value because the caller's may be gone by then. The lambda is
    // mutable since the refresh methods take them by non-const reference.
    return engine::CallFunc::create(
        [this, holder, pTile, nIndex, vecForms, vecInHandMjs, vecCoveredMjs]() mutable {
            refreshShowOutMj(vecForms);
            // A Liang Dao or gang pick begun meanwhile holds the newer hand (with the next
            // drawn tile and the offered marks); this list would drop both.
            if (!m_bLiangSelecting && !m_bGangSelecting)
                refreshInHandMj(vecCoveredMjs, vecInHandMjs);
            // A redraw of the discards meanwhile has already replaced the tile.
            if (pTile->getParent() == this) finishPlayOut(pTile, nIndex);
        });
}

void MidMahjongManager::finishPlayOut(MidDirMahjong* pTile, int nIndex)
{
    const int nZOrder = playOutZOrder(nIndex);
    pTile->setLocalZOrder(nZOrder);
    TLOG_DEBUG("#####   localIndex = %d", nZOrder);
    pTile->setIsPlayingOut(false);
    // A discard claimed in flight is taken off only now, and the lowered count frees its place for
    // the next discard.
    if (!pTile->getIsBePengOrGang()) return;
    pTile->removeFromParent();
    auto it = std::find(m_vecPlayOutMjs.begin(), m_vecPlayOutMjs.end(), pTile);
    if (it != m_vecPlayOutMjs.end()) m_vecPlayOutMjs.erase(it);
    --m_nPlayOutCount;
}

// Moves are relative to where each tile stands. Both ends are clamped to the row because the
// callbacks run later, when its length may have changed.
void MidMahjongManager::shiftInHand(int nFirst, int nLast, float fDx, const MidDirMahjong* pSkip)
{
    const int nSize = static_cast<int>(m_vecInHandMjs.size());
    for (int i = std::max(nFirst, 0); i <= nLast && i < nSize; ++i) {
        MidDirMahjong* pTile = m_vecInHandMjs[i];
        if (pTile == pSkip) continue;
        pTile->runAction(engine::MoveBy::create(0.25f, engine::Vec2(fDx, 0)));
    }
}

// The drawn tile travels over the row into its sorted place while the row makes room.
void MidMahjongManager::insertDrawnMj(MidDirMahjong* pDrawn, engine::FiniteTimeAction* pEnd)
{
    pDrawn->setLocalZOrder(MahjongTable::kTopZOrder);
    // Counts the tiles not above the drawn code, which needs a sorted row. In 31, 33, 33, 52 a
    // drawn 33 gets index 3, behind its equals.
    int nInsert = 0;
    while (nInsert < static_cast<int>(m_vecInHandMjs.size()) &&
           m_vecInHandMjs[nInsert]->getMjValue() <= pDrawn->getMjValue())
        ++nInsert;
    const float fDx = pDrawn->getPositionX();
    const float fX = m_nInHandStartX + kStep * nInsert;
    // The further left the tile has to go, the longer it takes: 120 units more add 0.1 s.
    const float fDuration = (fDx - kStep * nInsert - 41 + 290) / 1200.0f;
    engine::FiniteTimeAction* pPath = engine::EaseIn::create(
        engine::CardinalSplineTo::create(fDuration,
                                         {engine::Vec2(fDx, kRowY), engine::Vec2(fDx, 143),
                                          engine::Vec2(fX, 143), engine::Vec2(fX, 173),
                                          engine::Vec2(fX, kRowY)},
                                         1.0f),
        fDuration);
    // The tile joins the row before the shifts run, so their indexes refer to the new row and
    // pDrawn has to be skipped.
    m_vecInHandMjs.push_back(pDrawn);
    sortInHandMj();
    engine::FiniteTimeAction* pInsert = pPath;
    // Inserted left of the gap, the tiles between move right into it: with insert 2 and gap 5,
    // indexes 3 to 5 of the new row shift one step.
    if (nInsert < m_nTouchedMjIndex) {
        TLOG_MESSAGE("m_nTouchedMjIndex :%d > insertIndex: :%d ", m_nTouchedMjIndex, nInsert);
        const int nFrom = nInsert, nTo = m_nTouchedMjIndex;
        pInsert = engine::Spawn::create(pPath, engine::CallFunc::create([this, nFrom, nTo, pDrawn] {
                                            shiftInHand(nFrom, nTo, kStep, pDrawn);
                                        }));
    } else if (nInsert > m_nTouchedMjIndex) {
        TLOG_MESSAGE("m_nTouchedMjIndex :%d <= insertIndex: :%d ", m_nTouchedMjIndex, nInsert);
        const int nFrom = m_nTouchedMjIndex, nTo = nInsert - 1;
        pInsert = engine::Spawn::create(pPath, engine::CallFunc::create([this, nFrom, nTo, pDrawn] {
                                            shiftInHand(nFrom, nTo, -kStep, pDrawn);
                                        }));
    }
    pDrawn->runAction(engine::Sequence::create(pInsert, pEnd));
}

/*
 * Shows an opponent's tiles at one side of the table and animates the deal, draws and discards. A
 * round begins with onGameBegin, which empties the tile lists and the node tree together; later
 * events move single tiles or rebuild the column and the discard grid from the lists they are
 * handed. m_eStatus decides whether the hand stands concealed or lies face up, so it is set before
 * a redraw that depends on it. The slot for the drawn tile is found by its end of m_vecInHandMjs,
 * so the order of that list matters.
 */
#include "Mahjong/SideMahjongManager.h"

#include "Mahjong/ClaimEffect.h"
#include "Mahjong/MahjongTable.h"
#include "Utility/LogUtility.h"

#include "engine/actions/CardinalSplineTo.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

#include <cmath>

namespace {

// Steps in y from one hand tile to the next. Thirteen tiles span 12 * 17 = 204 when they stand and
// 12 * 25 = 300 when they lie face up.
constexpr float kConcealedSpacing = 17;
constexpr float kLaidDownSpacing = 25;
constexpr float kDropHeight = 100;

// The fall of a dealt or drawn tile: a fade-in while it drops into its place.
engine::FiniteTimeAction* dropIn()
{
    // Fade and fall run side by side for 0.4 seconds. The move is relative, so it ends in the
    // right place only if the caller has already put the tile kDropHeight above it.
    return engine::Spawn::create(
        engine::FadeIn::create(0.4f),
        engine::EaseIn::create(engine::MoveBy::create(0.4f, engine::Vec2(0, -kDropHeight)), 0.4f));
}

} // namespace

void SideMahjongManager::setPlayRecord()
{
    MahjongManager::setPlayRecord();
    m_eStatus = MM_STATUS_LIANG_DAO;
}

void SideMahjongManager::onGameBegin()
{
    m_nDealProgress = 0;
    m_nPlayOutCount = 0;
    m_fColumnTopY = kColumnTopY;
    m_eStatus = isPlayRecord() ? MM_STATUS_LIANG_DAO : MM_STATUS_NORMAL;
    m_vecInHandMjs.clear();
    m_vecPlayOutMjs.clear();
    m_vecShowOutMjs.clear();
    removeAllChildren();
}

SideDirMahjong* SideMahjongManager::addTile(MJ_STATUS eStatus, int nMjValue, float fY)
{
    SideDirMahjong* pTile = makeTile(eStatus, nMjValue);
    if (!pTile) return nullptr;
    pTile->setPosition(engine::Vec2(m_seat.fColumnX, fY));
    // Cascading hands the tile's opacity down to its child nodes, so that a picture drawn by a
    // child follows the fade in dropIn().
    pTile->setCascadeOpacityEnabled(true);
    addChild(pTile);
    return pTile;
}

float SideMahjongManager::handSpacing() const
{
    return m_eStatus == MM_STATUS_NORMAL ? kConcealedSpacing : kLaidDownSpacing;
}

MJ_STATUS SideMahjongManager::handStatus() const
{
    return m_eStatus == MM_STATUS_NORMAL ? MJ_STATUS_IN_HAND : MJ_STATUS_SHOW_OUT;
}

// The slot carries no mark of its own: it is simply the first or last entry of the hand list.
// Whatever fills the list must put an entry for the slot there, or a real hand tile is taken for
// it.
SideDirMahjong* SideMahjongManager::slot() const
{
    if (m_vecInHandMjs.empty()) return nullptr;
    return m_seat.bSlotFirst ? m_vecInHandMjs.front() : m_vecInHandMjs.back();
}

// 13 backs falling in from 100 above their places and the empty place of the drawn tile, which
// lies 17 past the end of the column on the seat's side.
void SideMahjongManager::onGetInHandMj(std::vector<int>& vecInHandMjs)
{
    if (isPlayRecord()) {
        std::vector<int> vecNone;
        refreshInHandMj(vecInHandMjs, vecNone);
        return;
    }
    constexpr int kDealt = 13;
    // Fourteen places are laid out for i = 0 to 13, one of them the slot. With the slot last, tile
    // 0 starts at 570 + 100 = 670 and falls to 570, tile 12 ends at 570 - 17 * 12 = 366, and the
    // slot waits at 349 without a lift, as onGetOneMj() lifts it itself.
    const int nSlotPlace = m_seat.bSlotFirst ? 0 : kDealt;
    for (int i = 0; i <= kDealt; ++i) {
        const bool bSlot = i == nSlotPlace;
        const float fY = kColumnTopY - kConcealedSpacing * i + (bSlot ? 0 : kDropHeight);
        SideDirMahjong* pTile = addTile(bSlot ? MJ_STATUS_NONE : MJ_STATUS_IN_HAND, -1, fY);
        if (!pTile) continue;
        pTile->setVisible(false);
        m_vecInHandMjs.push_back(pTile);
    }
    showInHandMj();
}

std::vector<SideDirMahjong*> SideMahjongManager::dealOrder() const
{
    // The deal runs towards the slot from the far end of the column: backwards through the list
    // when the slot is its first entry, forwards when it is the last. The slot is left out, so a
    // list of one gives nothing to deal.
    std::vector<SideDirMahjong*> vecOrder;
    if (m_vecInHandMjs.size() < 2) return vecOrder;
    if (m_seat.bSlotFirst)
        vecOrder.assign(m_vecInHandMjs.rbegin(), m_vecInHandMjs.rend() - 1);
    else
        vecOrder.assign(m_vecInHandMjs.begin(), m_vecInHandMjs.end() - 1);
    return vecOrder;
}

// Deals in batches of four. The last tile of a batch starts the next one when its fall ends, and
// m_nDealProgress carries the number already dealt from call to call. Thirteen tiles come as 4, 4,
// 4 and 1, and then coverMjAction() follows.
void SideMahjongManager::showInHandMj()
{
    const std::vector<SideDirMahjong*> vecOrder = dealOrder();
    const int nCount = static_cast<int>(vecOrder.size());
    for (int i = m_nDealProgress + 1; i <= nCount; ++i) {
        SideDirMahjong* pTile = vecOrder[i - 1];
        pTile->setVisible(true);
        pTile->setOpacity(10);
        // The test i < nCount leaves a final full batch to the branch below. With 12 tiles, i = 12
        // would otherwise schedule another call that finds nothing left, and coverMjAction() would
        // not run.
        if (i - m_nDealProgress == 4 && i < nCount) {
            m_nDealProgress = i;
            pTile->runAction(engine::Sequence::create(
                dropIn(), engine::CallFunc::create([this] { showInHandMj(); })));
            return;
        }
        if (i == nCount) {
            m_nDealProgress = 0;
            pTile->runAction(engine::Sequence::create(
                dropIn(), engine::CallFunc::create([this] { coverMjAction(); })));
            return;
        }
        pTile->runAction(dropIn());
    }
}

void SideMahjongManager::coverMjAction()
{
    const SideDirMahjong* pSlot = slot();
    for (SideDirMahjong* pTile : m_vecInHandMjs) {
        if (pTile == pSlot) continue;
        pTile->changeStatus(MJ_STATUS_COVERED);
        // Each tile runs its own timer, so a tile removed in the meantime takes its pending change
        // with it and the captured pointer is not used afterwards.
        pTile->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f),
            engine::CallFunc::create([pTile] { pTile->changeStatus(MJ_STATUS_IN_HAND); })));
    }
}

void SideMahjongManager::redrawColumn(std::vector<MahjongForm>& vecForms,
                                      std::vector<int>& vecInHandMjs,
                                      std::vector<int>& vecCoveredMjs)
{
    // The right seat's melds hang below its hand, so the hand is laid out first there.
    if (m_seat.bSlotFirst) {
        refreshInHandMj(vecInHandMjs, vecCoveredMjs);
        refreshShowOutMj(vecForms);
    } else {
        refreshShowOutMj(vecForms);
        refreshInHandMj(vecInHandMjs, vecCoveredMjs);
    }
}

void SideMahjongManager::onRefreshMj(std::vector<MahjongForm>& vecForms,
                                     std::vector<int>& vecInHandMjs,
                                     std::vector<int>& vecPlayOutMjs,
                                     std::vector<int>& vecCoveredMjs)
{
    redrawColumn(vecForms, vecInHandMjs, vecCoveredMjs);
    refreshPlayOutMj(vecPlayOutMjs);
}

engine::Vec2 SideMahjongManager::playOutPlace(int nIndex) const
{
    return m_seat.discardOrigin +
        engine::Vec2(m_seat.fDiscardLineStep * (nIndex / 12), m_seat.fDiscardStep * (nIndex % 12));
}

void SideMahjongManager::refreshPlayOutMj(std::vector<int>& vecPlayOutMjs)
{
    MahjongTable::removeAll(m_vecPlayOutMjs);
    m_nPlayOutCount = 0;
    for (int nMjValue : vecPlayOutMjs) {
        SideDirMahjong* pTile = makeTile(MJ_STATUS_PLAY_OUT, nMjValue);
        if (pTile) {
            pTile->setPosition(playOutPlace(m_nPlayOutCount));
            addChild(pTile, m_seat.nZOrderSign * m_nPlayOutCount);
            m_vecPlayOutMjs.push_back(pTile);
        }
        // Counted even when no tile could be made, so the later discards keep their own places;
        // the count may thus exceed the size of m_vecPlayOutMjs.
        ++m_nPlayOutCount;
    }
}

void SideMahjongManager::onGetOneMj(int nMjValue)
{
    SideDirMahjong* pSlot = slot();
    if (!pSlot) return;
    // A drop still running would go on moving and fading the tile after its new code is set.
    pSlot->stopAllActions();
    pSlot->setVisible(true);
    pSlot->setMjValue(nMjValue);
    pSlot->setCascadeOpacityEnabled(true);
    if (m_seat.bDrawnFaceUpWhenLaidDown && m_eStatus == MM_STATUS_LIANG_DAO) {
        pSlot->changeStatus(MJ_STATUS_SHOW_OUT);
        return;
    }
    pSlot->changeStatus(MJ_STATUS_IN_HAND);
    pSlot->setPosition(pSlot->getPosition() + engine::Vec2(0, kDropHeight));
    pSlot->setOpacity(10);
    pSlot->runAction(dropIn());
}

void SideMahjongManager::onPlayOutOneMj(std::vector<MahjongForm>& vecForms,
                                        std::vector<int>& vecInHandMjs,
                                        std::vector<int>& /*vecPlayOutMjs*/,
                                        std::vector<int>& vecCoveredMjs, int nMjValue,
                                        MahjongIndicate* pIndicate)
{
    SideDirMahjong* pTile = makeTile(MJ_STATUS_PLAY_OUT, nMjValue);
    if (!pTile) return;
    // The tile leaves from the drawn-tile end of the column.
    SideDirMahjong* pLeaving = slot();
    const engine::Vec2 from =
        pLeaving ? pLeaving->getPosition() : engine::Vec2(m_seat.fColumnX, m_fColumnTopY);
    pTile->setPosition(from);
    addChild(pTile);
    const engine::Vec2 target = playOutPlace(m_nPlayOutCount);
    // A thousand units a second, measured along both legs: 300 across and 200 down take 0.5
    // seconds. The path goes by the corner (target.x, from.y), so the tile crosses in x first and
    // then moves in y.
    const float fDuration = (std::abs(target.x - from.x) + std::abs(from.y - target.y)) / 1000.0f;
    // The closing step runs after this method has returned, when the caller's lists may have
    // changed or gone, so it owns copies. The lambda is mutable because redrawColumn() takes them
    // by non-const reference.
    std::vector<MahjongForm> vecFormsCopy = vecForms;
    std::vector<int> vecHandCopy = vecInHandMjs, vecCoveredCopy = vecCoveredMjs;
    engine::FiniteTimeAction* pEnd = engine::CallFunc::create(
        [this, pTile, pIndicate, vecFormsCopy, vecHandCopy, vecCoveredCopy]() mutable {
            MahjongTable::hangIndicate(pIndicate, pTile, engine::Vec2(0, 25));
            redrawColumn(vecFormsCopy, vecHandCopy, vecCoveredCopy);
        });
    pTile->runAction(engine::Sequence::create(
        engine::EaseIn::create(engine::CardinalSplineTo::create(
                                   fDuration, {from, engine::Vec2(target.x, from.y), target}, 1.0f),
                               fDuration),
        pEnd));
    ++m_nPlayOutCount;
    pTile->setLocalZOrder(m_seat.nZOrderSign * m_nPlayOutCount);
    m_vecPlayOutMjs.push_back(pTile);
    if (pLeaving) pLeaving->changeStatus(MJ_STATUS_NONE);
}

void SideMahjongManager::onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                                std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                                int nMjValue)
{
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    ClaimEffect::showForSide(this, ClaimEffect::kPeng, nMjValue, m_seat.fEffectTilesX,
                             m_seat.fColumnX);
}

void SideMahjongManager::onFangGang(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                    std::vector<int>& vecCoveredMjs, int nMjValue)
{
    gang(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs, nMjValue);
}

void SideMahjongManager::onMingGang(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                    std::vector<int>& vecCoveredMjs, int nMjValue)
{
    gang(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs, nMjValue);
}

void SideMahjongManager::onAnGang(std::vector<MahjongForm>& vecForms,
                                  std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                  std::vector<int>& vecCoveredMjs, int nMjValue)
{
    gang(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs, nMjValue);
}

void SideMahjongManager::gang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                              std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                              int nMjValue)
{
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    ClaimEffect::showForSide(this, ClaimEffect::kGang, nMjValue, m_seat.fEffectTilesX,
                             m_seat.fColumnX);
}

void SideMahjongManager::onLiangDao(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                                    std::vector<int>&)
{
    // The lists are not used here: handSpacing() and handStatus() answer for a laid-down hand from
    // now on, and the column takes that up when it is next redrawn.
    m_eStatus = MM_STATUS_LIANG_DAO;
    ClaimEffect::showForSide(this, ClaimEffect::kMing, 0, m_seat.fEffectTilesX, m_seat.fColumnX);
}

void SideMahjongManager::onZiMoHu(std::vector<MahjongForm>& vecForms,
                                  std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                  std::vector<int>& vecCoveredMjs)
{
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void SideMahjongManager::onFangPaoHu(std::vector<MahjongForm>& vecForms,
                                     std::vector<int>& vecInHandMjs,
                                     std::vector<int>& vecPlayOutMjs,
                                     std::vector<int>& vecCoveredMjs)
{
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void SideMahjongManager::onQiangGangHu(std::vector<MahjongForm>& vecForms,
                                       std::vector<int>& vecInHandMjs,
                                       std::vector<int>& vecPlayOutMjs,
                                       std::vector<int>& vecCoveredMjs)
{
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void SideMahjongManager::Hu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                            std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs)
{
    // Set before the refresh, so that handSpacing() and handStatus() already answer for an open
    // hand during the redraw.
    m_eStatus = MM_STATUS_OVER;
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    ClaimEffect::showForSide(this, ClaimEffect::kHu, 0, m_seat.fEffectTilesX, m_seat.fColumnX);
}

void SideMahjongManager::onGameOver()
{
    m_eStatus = MM_STATUS_OVER;
    // The codes are read off the tiles before the redraw, which receives them as its new hand. A
    // seat with bRevealSkipsEmptySlot leaves out code 0, so its slot does not turn up among the
    // revealed tiles.
    std::vector<int> vecCodes;
    for (SideDirMahjong* pTile : m_vecInHandMjs) {
        const int nMjValue = pTile->getMjValue();
        if (m_seat.bRevealSkipsEmptySlot && nMjValue == 0) continue;
        vecCodes.push_back(nMjValue);
    }
    std::vector<MahjongForm> vecForms = m_vecLastForms;
    std::vector<int> vecNone;
    redrawColumn(vecForms, vecCodes, vecNone);
}

void SideMahjongManager::removeLastPlayOutMj(int nMjValue)
{
    if (m_vecPlayOutMjs.empty()) return;
    SideDirMahjong* pLast = m_vecPlayOutMjs.back();
    // A claim is matched against the newest discard. If the codes differ, the tile stays where it
    // is, so that a wrong one is not taken off the table.
    if (pLast->getMjValue() != nMjValue) {
        TLOG_ERROR("mjValue != pLastPlayoutMj->getMjValue().................");
        return;
    }
    // Even while it still flies: its flight ends with it.
    --m_nPlayOutCount;
    pLast->removeFromParent();
    m_vecPlayOutMjs.pop_back();
}

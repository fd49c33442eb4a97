/*
 * Applies the server's events to the local hand: deal, draw, discard, claims and win. Claims and
 * wins go through onRefreshMj, which drops any unfinished pick and redraws the table from the
 * server's lists, and then show their effect. The tile lists and the single-tile pointers refer to
 * children of this node, so a tile's removal has to go together with forgetting its pointers.
 * m_eStatus decides how the hand is drawn and whether a draw opens a turn.
 */
#include "Mahjong/MidMahjongManager.h"

#include "Mahjong/ClaimEffect.h"
#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongEffects.h"
#include "Mahjong/MidMahjongLayout.h"
#include "Utility/LogUtility.h"

#include "engine/actions/Action.h"
#include "engine/events/EventListenerTouchOneByOne.h"

#include <algorithm>
#include <cstdlib>
#include <random>

using namespace MidMahjongLayout;
using MidMahjongEffects::fallTo;
using MidMahjongEffects::kDealEndTag;

MidMahjongManager* MidMahjongManager::create()
{
    return engine::createAutoreleased<MidMahjongManager>();
}

bool MidMahjongManager::init()
{
    if (!MahjongManager::init()) return false;
    m_pTouchListener = engine::EventListenerTouchOneByOne::create();
    if (!m_pTouchListener) return false;
    m_pTouchListener->setSwallowTouches(true);
    m_pTouchListener->onTouchBegan = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        return onBaseLayerTouchBegan(pTouch, pEvent);
    };
    m_pTouchListener->onTouchMoved = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        onBaseLayerTouchMoved(pTouch, pEvent);
    };
    m_pTouchListener->onTouchEnded = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        onBaseLayerTouchEnded(pTouch, pEvent);
    };
    // The manager's own reference lets the listener outlive its removal in onExit and be
    // registered again in onEnter. The destructor gives it back.
    m_pTouchListener->retain();
    listenToTouches(true);
    return true;
}

MidMahjongManager::~MidMahjongManager()
{
    // A manager dropped without ever being on screen must not leave its callbacks behind.
    listenToTouches(false);
    if (m_pTouchListener) m_pTouchListener->release();
}

void MidMahjongManager::onEnter()
{
    MahjongManager::onEnter();
    listenToTouches(true);
}

void MidMahjongManager::onExit()
{
    listenToTouches(false);
    MahjongManager::onExit();
}

// Returns the hand to its state before a deal. Pointers and lists are emptied along with
// removeAllChildren, which takes away the tiles and the tip they refer to.
void MidMahjongManager::onGameBegin()
{
    m_pTouchedMj = nullptr;
    m_pKeyChosenGai = nullptr;
    m_pDrawnMj = nullptr;
    m_nDealProgress = 0;
    m_nTouchedMjIndex = -1;
    m_nInHandStartX = kMeldStartX;
    m_nPlayOutCount = 0;
    m_bCanPlayOut = m_bLiangSelecting = m_bGangSelecting = false;
    m_eStatus = MM_STATUS_NORMAL;
    m_bDealing = m_bAwaitingPlayOut = false;
    m_pLiangTip = nullptr;
    m_pLiangDaoMj = nullptr;
    // The end of an interrupted deal must not run into the new game.
    stopActionByTag(kDealEndTag);
    m_vecInHandMjs.clear();
    m_vecPlayOutMjs.clear();
    m_vecShowOutMjs.clear();
    removeAllChildren();
}

void MidMahjongManager::onGetInHandMj(std::vector<int>& vecInHandMjs)
{
    // Shuffles a copy, so the caller's list keeps its order.
    std::vector<int> vecShuffled = vecInHandMjs;
    std::shuffle(vecShuffled.begin(), vecShuffled.end(), std::default_random_engine(std::rand()));
    for (std::size_t k = 0; k < vecShuffled.size(); ++k) {
        // Tiles wait at the height a fall starts from, 82 apart: the third stands at x = 31 + 164
        // = 195. They stay hidden until the deal shows them.
        MidDirMahjong* pTile = addTile(MJ_STATUS_IN_HAND, vecShuffled[k],
                                       engine::Vec2(kMeldStartX + kStep * k, dropStartY()));
        if (!pTile) continue;
        pTile->setVisible(false);
        m_vecInHandMjs.push_back(pTile);
    }
    // takesPicks refuses touches and keys while this is set.
    m_bDealing = true;
    showInHandMjInGameBegin();
}

void MidMahjongManager::onRefreshMj(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                    std::vector<int>& vecCoveredMjs)
{
    // The server's lists replace whatever the player was doing with the old tiles; a drawn
    // tile they hold comes back through onGetOneMj, so the old one must not stay beside it.
    dropPendingPick();
    removeDrawnMj();
    m_bDealing = false;
    m_nDealProgress = 0;
    stopActionByTag(kDealEndTag);
    // The melds come first because they set m_nInHandStartX, from which refreshInHandMj places the
    // row.
    refreshShowOutMj(vecForms);
    refreshInHandMj(vecCoveredMjs, vecInHandMjs);
    refreshPlayOutMj(vecPlayOutMjs);
}

void MidMahjongManager::onGetOneMj(int nMjValue)
{
    removeDrawnMj();
    // After a declaration or a win the drawn tile is shown in place without a fall, and no turn
    // opens, so the player cannot choose a discard.
    if (m_eStatus != MM_STATUS_NORMAL) {
        m_pDrawnMj = addTile(MJ_STATUS_SHOW_OUT, nMjValue, kDrawnPlace);
        return;
    }
    m_pDrawnMj = addTile(MJ_STATUS_IN_HAND, nMjValue, engine::Vec2(kDrawnPlace.x, dropStartY()));
    if (m_pDrawnMj) {
        // Starts almost invisible, as fallTo fades the tile in on its way from dropStartY to the
        // row.
        m_pDrawnMj->setOpacity(10);
        m_pDrawnMj->runAction(fallTo(kDrawnPlace));
    }
    openTurn();
}

void MidMahjongManager::openTurn()
{
    // Counts turns rather than draws: a draw while the turn is still open adds nothing. Gang
    // closes the turn first, so the replacement draw counts as a new one.
    if (!m_bCanPlayOut) ++m_nTurnCount;
    m_bCanPlayOut = true;
}

void MidMahjongManager::removeDrawnMj()
{
    if (!m_pDrawnMj) return;
    // A finger may still be holding the drawn tile; later touch events would otherwise use a
    // removed tile.
    if (m_pTouchedMj == m_pDrawnMj) m_pTouchedMj = nullptr;
    m_pDrawnMj->removeFromParent();
    m_pDrawnMj = nullptr;
}

void MidMahjongManager::onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                               std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                               int nMjValue)
{
    // There is none when claiming; one left over would otherwise stay on the table unlisted.
    removeDrawnMj();
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kPeng, nMjValue);
}

void MidMahjongManager::onFangGang(std::vector<MahjongForm>& vecForms,
                                   std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                   std::vector<int>& vecCoveredMjs, int nMjValue)
{
    Gang(nMjValue, vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::onMingGang(std::vector<MahjongForm>& vecForms,
                                   std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                   std::vector<int>& vecCoveredMjs, int nMjValue)
{
    removeDrawnMj();
    Gang(nMjValue, vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::onAnGang(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                                 std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                                 int nMjValue)
{
    removeDrawnMj();
    // A touched tile of another value is left to dropPendingPick, which runs in the refresh. One
    // still in the hand list is only forgotten here, since refreshInHandMj removes the whole list.
    if (m_pTouchedMj && m_pTouchedMj->getMjValue() == nMjValue) {
        // The chosen gang tile: out of the hand list since the pick, still on the table.
        if (indexInHand(m_pTouchedMj) < 0) m_pTouchedMj->removeFromParent();
        m_pTouchedMj = nullptr;
    }
    Gang(nMjValue, vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

// The shared path of the three gang events. Removing the drawn tile again is harmless, because
// removeDrawnMj returns when there is none.
void MidMahjongManager::Gang(int nMjValue, std::vector<MahjongForm>& vecForms,
                             std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                             std::vector<int>& vecCoveredMjs)
{
    TLOG_DEBUG("gangValue = %d", nMjValue);
    // The replacement draw opens the next discard; a tile played before it is out of turn.
    m_bCanPlayOut = false;
    removeDrawnMj();
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kGang, nMjValue);
}

// Leaves the tiles as they stand and ignores the lists. The new status takes effect at the next
// redraw, which shows the hand as MJ_STATUS_SHOW_OUT, and at the next draw, which no longer opens
// a turn.
void MidMahjongManager::onLiangDao(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                                   std::vector<int>&)
{
    m_eStatus = MM_STATUS_LIANG_DAO;
    showClaimEffect(ClaimEffect::kMing, 0);
}

void MidMahjongManager::onZiMoHu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                                 std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs)
{
    removeDrawnMj();
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::onFangPaoHu(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                    std::vector<int>& vecCoveredMjs)
{
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::onQiangGangHu(std::vector<MahjongForm>& vecForms,
                                      std::vector<int>& vecInHandMjs,
                                      std::vector<int>& vecPlayOutMjs,
                                      std::vector<int>& vecCoveredMjs)
{
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::Hu(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                           std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs)
{
    // Set before the refresh, because refreshInHandMj reads it to choose between standing and
    // shown tiles.
    m_eStatus = MM_STATUS_OVER;
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kHu, 0);
}

void MidMahjongManager::onGameOver()
{
    tellLowered();
    // Changes the tiles where they stand, without a redraw.
    for (MidDirMahjong* pTile : m_vecInHandMjs) pTile->changeStatus(MJ_STATUS_SHOW_OUT);
}

// Takes the newest discard off the table when its value matches; on a mismatch the discards stay
// untouched and the error is logged.
void MidMahjongManager::removeLastPlayOutMj(int nMjValue)
{
    if (m_vecPlayOutMjs.empty() || !m_vecPlayOutMjs.back()) return;
    MidDirMahjong* pLast = m_vecPlayOutMjs.back();
    if (pLast->getMjValue() != nMjValue) {
        TLOG_ERROR("mjValue != pLastPlayoutMj->getMjValue().................");
        return;
    }
    // A discard still in flight is only marked. The list and the count keep it for now.
    if (pLast->getIsPlayingOut()) {
        pLast->setBePengOrGang();
        return;
    }
    pLast->removeFromParent();
    m_vecPlayOutMjs.pop_back();
    // The next discard takes the freed place: with 14 discards the count drops to 13, and
    // playOutPlace(13) is where the removed tile lay.
    --m_nPlayOutCount;
}

// Clears the pointers that refer to tiles about to be removed. It must be called before the
// removal, as refreshInHandMj and refreshPlayOutMj do.
void MidMahjongManager::forgetRemovedTiles(const std::vector<MidDirMahjong*>& vecRemoved)
{
    for (MidDirMahjong* pTile : vecRemoved) {
        if (pTile == m_pTouchedMj) m_pTouchedMj = nullptr;
        if (pTile == m_pDrawnMj) m_pDrawnMj = nullptr;
        if (pTile == m_pLiangDaoMj) m_pLiangDaoMj = nullptr;
        if (pTile == m_pKeyChosenGai) m_pKeyChosenGai = nullptr;
    }
}

// A pick the server's lists overtake: a played tile still waiting for its confirmation leaves
// the table, so that the redraw shows each tile once.
void MidMahjongManager::dropPendingPick()
{
    // Removes the tile only if nothing else will: the drawn tile, the row and the discards are
    // each cleared by their own step. What is left is a tile playTouchedMj took out of the hand
    // list.
    if (m_pTouchedMj && m_pTouchedMj != m_pDrawnMj && indexInHand(m_pTouchedMj) < 0 &&
        std::find(m_vecPlayOutMjs.begin(), m_vecPlayOutMjs.end(), m_pTouchedMj) ==
            m_vecPlayOutMjs.end())
        m_pTouchedMj->removeFromParent();
    // The declared tile may be the one just removed, so its pointer must go too.
    if (m_pLiangDaoMj == m_pTouchedMj) m_pLiangDaoMj = nullptr;
    m_pTouchedMj = nullptr;
    m_bAwaitingPlayOut = false;
}

// Finds a tile to discard by value, trying the drawn tile before the row. A row tile leaves the
// hand list here, whereas the drawn tile is returned with m_pDrawnMj still set. m_nTouchedMjIndex
// records the place it came from, which is the row's size for the drawn tile.
MidDirMahjong* MidMahjongManager::takeTileShowing(int nMjValue)
{
    m_nTouchedMjIndex = 0;
    if (m_pDrawnMj && m_pDrawnMj->getMjValue() == nMjValue) {
        m_nTouchedMjIndex = static_cast<int>(m_vecInHandMjs.size());
        return m_pDrawnMj;
    }
    for (std::size_t i = 0; i < m_vecInHandMjs.size(); ++i) {
        MidDirMahjong* pTile = m_vecInHandMjs[i];
        if (pTile->getMjValue() != nMjValue) continue;
        m_vecInHandMjs.erase(m_vecInHandMjs.begin() + static_cast<long>(i));
        m_nTouchedMjIndex = static_cast<int>(i);
        return pTile;
    }
    return nullptr;
}

// Carries out a discard the server has confirmed. The player's own tile is used if its value
// matches; otherwise one is looked up in the hand, and showPlayOutMj gets null when there is none.
void MidMahjongManager::onPlayOutOneMj(std::vector<MahjongForm>& vecForms,
                                       std::vector<int>& vecInHandMjs,
                                       std::vector<int>& vecPlayOutMjs,
                                       std::vector<int>& vecCoveredMjs, int nMjValue,
                                       MahjongIndicate* pIndicate)
{
    tellLowered();
    // The discard ends the turn, whoever chose it: the server plays for a slow seat too.
    m_bAwaitingPlayOut = m_bCanPlayOut = false;
    MidDirMahjong* pTile = nullptr;
    // The comparison is by value because the server names no particular tile; the touched one is
    // preferred over an equal tile elsewhere in the hand.
    if (m_pTouchedMj && m_pTouchedMj->getMjValue() == nMjValue) {
        pTile = m_pTouchedMj;
        m_pTouchedMj = nullptr;
        // Touched but never played (the server discarded for the player): out of the row too.
        const int nIndex = indexInHand(pTile);
        if (nIndex >= 0) {
            m_nTouchedMjIndex = nIndex;
            m_vecInHandMjs.erase(m_vecInHandMjs.begin() + nIndex);
        }
    } else {
        // Another tile played or picked meanwhile is overtaken: the server's tile flies.
        dropPendingPick();
        pTile = takeTileShowing(nMjValue);
        // Held nowhere: the redraw below shows the truth.
        if (!pTile) TLOG_DEBUG("#######    Impossible here");
    }
    showPlayOutMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs, pTile, pIndicate);
    // Goes to the back of the list, where removeLastPlayOutMj looks when the discard is claimed.
    if (pTile) m_vecPlayOutMjs.push_back(pTile);
}

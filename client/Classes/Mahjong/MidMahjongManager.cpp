#include "Mahjong/MidMahjongManager.h"

#include "GameAudioEngine.h"
#include "Mahjong/ClaimEffect.h"
#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Utility/LogUtility.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

constexpr float kRowY = 13;
constexpr float kStep = 82;
constexpr int kMeldStartX = 31;
constexpr float kGangTopY = 41;
constexpr engine::Vec2 kDrawnPlace(1160, 13);
constexpr int kTouchPriority = -32;
constexpr int kDealEndTag = 0x6d6a; // the action that ends the deal's face-down half second
constexpr std::uint8_t kCoveredOpacity = 180;

// Where a falling tile starts: just below the middle of the table.
float dropStartY()
{
    return MahjongTable::visibleCentre().y - 63;
}

// The fall of a dealt or drawn tile: a fade-in while it moves to its place.
engine::FiniteTimeAction* fallTo(const engine::Vec2& place)
{
    return engine::Spawn::create(
        engine::FadeIn::create(0.4f),
        engine::EaseIn::create(engine::MoveTo::create(0.4f, place), 0.4f));
}

} // namespace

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

// Registered from creation on, so the hand sees touches before the scene's own handlers; off
// while the manager is away from the screen.
void MidMahjongManager::listenToTouches(bool bListen)
{
    if (!m_pTouchListener || bListen == m_bListening) return;
    engine::EventDispatcher* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (bListen)
        m_bListening = pDispatcher->addEventListenerWithFixedPriority(m_pTouchListener,
                                                                      kTouchPriority);
    else {
        pDispatcher->removeEventListener(m_pTouchListener);
        m_bListening = false;
    }
}

void MidMahjongManager::onGameBegin()
{
    m_pTouchedMj = nullptr;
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
    stopActionByTag(kDealEndTag);
    m_vecInHandMjs.clear();
    m_vecPlayOutMjs.clear();
    m_vecShowOutMjs.clear();
    removeAllChildren();
}

MidDirMahjong* MidMahjongManager::addTile(MJ_STATUS eStatus, int nMjValue, const engine::Vec2& at)
{
    MidDirMahjong* pTile = MidDirMahjong::create(eStatus, nMjValue);
    if (!pTile) return nullptr;
    pTile->setPosition(at);
    pTile->setCascadeOpacityEnabled(true);
    addChild(pTile);
    return pTile;
}

void MidMahjongManager::onGetInHandMj(std::vector<int>& vecInHandMjs)
{
    std::vector<int> vecShuffled = vecInHandMjs;
    std::shuffle(vecShuffled.begin(), vecShuffled.end(), std::default_random_engine(std::rand()));
    for (std::size_t k = 0; k < vecShuffled.size(); ++k) {
        MidDirMahjong* pTile = addTile(MJ_STATUS_IN_HAND, vecShuffled[k],
                                       engine::Vec2(kMeldStartX + kStep * k, dropStartY()));
        if (!pTile) continue;
        pTile->setVisible(false);
        m_vecInHandMjs.push_back(pTile);
    }
    m_bDealing = true;
    showInHandMjInGameBegin();
}

void MidMahjongManager::showInHandMjInGameBegin()
{
    GameAudioEngine::getInstance()->playEffect("sound/audio_get_card.m4a");
    const int nCount = static_cast<int>(m_vecInHandMjs.size());
    for (int i = m_nDealProgress + 1; i <= nCount; ++i) {
        MidDirMahjong* pTile = m_vecInHandMjs[i - 1];
        pTile->setVisible(true);
        pTile->setOpacity(10);
        engine::FiniteTimeAction* pFall =
            fallTo(engine::Vec2(pTile->getPositionX(), kRowY));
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
    pEnd->setTag(kDealEndTag);
    runAction(pEnd);
}

void MidMahjongManager::sortInHandMj()
{
    std::sort(m_vecInHandMjs.begin(), m_vecInHandMjs.end(), MahjongComp);
}

void MidMahjongManager::onRefreshMj(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs,
                                    std::vector<int>& vecPlayOutMjs,
                                    std::vector<int>& vecCoveredMjs)
{
    // The server's lists replace whatever the player was doing with the old tiles.
    dropPendingPick();
    m_bDealing = false;
    m_nDealProgress = 0;
    stopActionByTag(kDealEndTag);
    refreshShowOutMj(vecForms);
    refreshInHandMj(vecCoveredMjs, vecInHandMjs);
    refreshPlayOutMj(vecPlayOutMjs);
}

void MidMahjongManager::refreshShowOutMj(std::vector<MahjongForm>& vecForms)
{
    MahjongTable::removeAll(m_vecShowOutMjs);
    float fX = kMeldStartX;
    for (const MahjongForm& form : vecForms) {
        for (int k = 0; k < 3; ++k, fX += kStep)
            if (MidDirMahjong* pTile =
                    addTile(MJ_STATUS_SHOW_OUT, form.mjValue, engine::Vec2(fX, kRowY)))
                m_vecShowOutMjs.push_back(pTile);
        if (form.zuType == 1 || form.zuType == 2 || form.zuType == 3) {
            const MJ_STATUS eTop = form.zuType == 3 ? MJ_STATUS_COVERED : MJ_STATUS_SHOW_OUT;
            if (MidDirMahjong* pTile =
                    addTile(eTop, form.mjValue, engine::Vec2(fX - 2 * kStep, kGangTopY)))
                m_vecShowOutMjs.push_back(pTile);
        }
        fX += 3;
    }
    m_nInHandStartX = static_cast<int>(fX) + 10;
}

void MidMahjongManager::refreshInHandMj(std::vector<int>& vecCoveredMjs,
                                        std::vector<int>& vecInHandMjs)
{
    forgetRemovedTiles(m_vecInHandMjs);
    MahjongTable::removeAll(m_vecInHandMjs);
    const MJ_STATUS eStatus = m_eStatus == MM_STATUS_NORMAL ? MJ_STATUS_IN_HAND : MJ_STATUS_SHOW_OUT;
    int k = 0;
    auto place = [this, &k, eStatus](int nMjValue, std::uint8_t nOpacity) {
        MidDirMahjong* pTile =
            addTile(eStatus, nMjValue, engine::Vec2(m_nInHandStartX + kStep * k++, kRowY));
        if (!pTile) return;
        pTile->setOpacity(nOpacity);
        m_vecInHandMjs.push_back(pTile);
    };
    for (int nMjValue : vecCoveredMjs)
        for (int n = 0; n < 3; ++n) place(nMjValue, kCoveredOpacity);
    for (int nMjValue : vecInHandMjs) place(nMjValue, 255);
}

engine::Vec2 MidMahjongManager::playOutPlace(int nIndex)
{
    return engine::Vec2(410 + 38 * (nIndex % 12), 165 + 42 * (nIndex / 12));
}

int MidMahjongManager::playOutZOrder(int nIndex)
{
    return nIndex % 12 - nIndex / 12;
}

void MidMahjongManager::refreshPlayOutMj(std::vector<int>& vecPlayOutMjs)
{
    forgetRemovedTiles(m_vecPlayOutMjs);
    MahjongTable::removeAll(m_vecPlayOutMjs);
    m_nPlayOutCount = 0;
    for (int nMjValue : vecPlayOutMjs) {
        MidDirMahjong* pTile = addTile(MJ_STATUS_PLAY_OUT, nMjValue, playOutPlace(m_nPlayOutCount));
        if (pTile) {
            pTile->setLocalZOrder(playOutZOrder(m_nPlayOutCount));
            m_vecPlayOutMjs.push_back(pTile);
        }
        ++m_nPlayOutCount;
    }
}

void MidMahjongManager::onGetOneMj(int nMjValue)
{
    removeDrawnMj();
    if (m_eStatus != MM_STATUS_NORMAL) {
        m_pDrawnMj = addTile(MJ_STATUS_SHOW_OUT, nMjValue, kDrawnPlace);
        return;
    }
    m_pDrawnMj = addTile(MJ_STATUS_IN_HAND, nMjValue, engine::Vec2(kDrawnPlace.x, dropStartY()));
    if (m_pDrawnMj) {
        m_pDrawnMj->setOpacity(10);
        m_pDrawnMj->runAction(fallTo(kDrawnPlace));
    }
    m_bCanPlayOut = true;
}

void MidMahjongManager::removeDrawnMj()
{
    if (!m_pDrawnMj) return;
    if (m_pTouchedMj == m_pDrawnMj) m_pTouchedMj = nullptr;
    m_pDrawnMj->removeFromParent();
    m_pDrawnMj = nullptr;
}

void MidMahjongManager::onPeng(std::vector<MahjongForm>& vecForms, std::vector<int>& vecInHandMjs,
                               std::vector<int>& vecPlayOutMjs, std::vector<int>& vecCoveredMjs,
                               int nMjValue)
{
    m_pDrawnMj = nullptr;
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
    if (m_pTouchedMj && m_pTouchedMj->getMjValue() == nMjValue) {
        // The chosen gang tile: out of the hand list since the pick, still on the table.
        if (indexInHand(m_pTouchedMj) < 0) m_pTouchedMj->removeFromParent();
        m_pTouchedMj = nullptr;
    }
    Gang(nMjValue, vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::Gang(int nMjValue, std::vector<MahjongForm>& vecForms,
                             std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                             std::vector<int>& vecCoveredMjs)
{
    TLOG_DEBUG("gangValue = %d", nMjValue);
    m_pDrawnMj = nullptr;
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kGang, nMjValue);
}

void MidMahjongManager::onLiangDao(std::vector<MahjongForm>&, std::vector<int>&, std::vector<int>&,
                                   std::vector<int>&)
{
    m_eStatus = MM_STATUS_LIANG_DAO;
    showClaimEffect(ClaimEffect::kMing, 0);
}

void MidMahjongManager::onZiMoHu(std::vector<MahjongForm>& vecForms,
                                 std::vector<int>& vecInHandMjs, std::vector<int>& vecPlayOutMjs,
                                 std::vector<int>& vecCoveredMjs)
{
    removeDrawnMj();
    Hu(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
}

void MidMahjongManager::onFangPaoHu(std::vector<MahjongForm>& vecForms,
                                    std::vector<int>& vecInHandMjs,
                                    std::vector<int>& vecPlayOutMjs,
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
    m_eStatus = MM_STATUS_OVER;
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kHu, 0);
}

void MidMahjongManager::onGameOver()
{
    for (MidDirMahjong* pTile : m_vecInHandMjs) pTile->changeStatus(MJ_STATUS_SHOW_OUT);
}

void MidMahjongManager::showClaimEffect(const ClaimEffect::Kind& kind, int nMjValue)
{
    std::function<void()> onEnd;
    // Peng, gang and hu open the turn when they end, unless a discard went out meanwhile.
    if (kind.bOpensTurn) {
        const int nSerial = m_nPlayOutSerial;
        onEnd = [this, nSerial] {
            if (nSerial == m_nPlayOutSerial) m_bCanPlayOut = true;
        };
    }
    ClaimEffect::showForMid(this, kind, nMjValue, onEnd);
}

void MidMahjongManager::removeLastPlayOutMj(int nMjValue)
{
    if (m_vecPlayOutMjs.empty() || !m_vecPlayOutMjs.back()) return;
    MidDirMahjong* pLast = m_vecPlayOutMjs.back();
    if (pLast->getMjValue() != nMjValue) {
        TLOG_ERROR("mjValue != pLastPlayoutMj->getMjValue().................");
        return;
    }
    if (pLast->getIsPlayingOut()) {
        pLast->setBePengOrGang();
        return;
    }
    pLast->removeFromParent();
    m_vecPlayOutMjs.pop_back();
    --m_nPlayOutCount;
}

void MidMahjongManager::forgetRemovedTiles(const std::vector<MidDirMahjong*>& vecRemoved)
{
    for (MidDirMahjong* pTile : vecRemoved) {
        if (pTile == m_pTouchedMj) m_pTouchedMj = nullptr;
        if (pTile == m_pDrawnMj) m_pDrawnMj = nullptr;
        if (pTile == m_pLiangDaoMj) m_pLiangDaoMj = nullptr;
    }
}

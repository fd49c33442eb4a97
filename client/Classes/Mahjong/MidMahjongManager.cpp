#include "Mahjong/MidMahjongManager.h"

#include "GameAudioEngine.h"
#include "Mahjong/ClaimEffect.h"
#include "Mahjong/LiangTipNode.h"
#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"
#include "wire/TcpMessageFields.h"

#include "engine/actions/CardinalSplineTo.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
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
// Standing tiles draw in front of the discards, which a raised tile reaches into.
constexpr int kStandingZOrder = 20;

// Where a falling tile starts: just below the middle of the table.
float dropStartY() { return MahjongTable::visibleCentre().y - 63; }

// The fall of a dealt or drawn tile: a fade-in while it moves to its place.
engine::FiniteTimeAction* fallTo(const engine::Vec2& place)
{
    return engine::Spawn::create(engine::FadeIn::create(0.4f),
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
        m_bListening =
            pDispatcher->addEventListenerWithFixedPriority(m_pTouchListener, kTouchPriority);
    else {
        pDispatcher->removeEventListener(m_pTouchListener);
        m_bListening = false;
    }
}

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
    addChild(pTile, kStandingZOrder);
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
        engine::FiniteTimeAction* pFall = fallTo(engine::Vec2(pTile->getPositionX(), kRowY));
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
    const MJ_STATUS eStatus =
        m_eStatus == MM_STATUS_NORMAL ? MJ_STATUS_IN_HAND : MJ_STATUS_SHOW_OUT;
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

int MidMahjongManager::playOutZOrder(int nIndex) { return nIndex % 12 - nIndex / 12; }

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
    removeDrawnMj();
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kGang, nMjValue);
}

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
    m_eStatus = MM_STATUS_OVER;
    onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
    showClaimEffect(ClaimEffect::kHu, 0);
}

void MidMahjongManager::onGameOver()
{
    tellLowered();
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
        if (pTile == m_pKeyChosenGai) m_pKeyChosenGai = nullptr;
    }
}

// ---- picks ------------------------------------------------------------------------------

namespace {

constexpr float kRaisedY = 73;
constexpr float kPlayThresholdY = 70;
constexpr std::uint8_t kTouchedOpacity = 180;
constexpr engine::Color3B kKeyChosenTint(255, 214, 120);
constexpr std::uint8_t kNotOfferedOpacity = 155;
constexpr std::uint8_t kNotGaiOpacity = 180;
const char* const kCardClickSound = "sound/audio_card_click.m4a";

void playCardClick() { GameAudioEngine::getInstance()->playEffect(kCardClickSound); }

// Keeps a node alive for as long as an action's call holds the handle.
std::shared_ptr<engine::Node> hold(engine::Node* pNode)
{
    pNode->retain();
    return std::shared_ptr<engine::Node>(pNode, [](engine::Node* p) { p->release(); });
}

} // namespace

int MidMahjongManager::indexInHand(const MidDirMahjong* pTile) const
{
    auto it = std::find(m_vecInHandMjs.begin(), m_vecInHandMjs.end(), pTile);
    return it == m_vecInHandMjs.end() ? -1 : static_cast<int>(it - m_vecInHandMjs.begin());
}

// The drawn tile joins the hand list where it stands, so that it can be offered too.
void MidMahjongManager::mergeDrawnMj()
{
    if (!m_pDrawnMj) return;
    m_vecInHandMjs.push_back(m_pDrawnMj);
    m_pDrawnMj = nullptr;
}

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

void MidMahjongManager::playerSelectLiang(std::vector<LiangDaoSelection>* pChoices)
{
    mergeDrawnMj();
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

void MidMahjongManager::selectGaiMj(MidDirMahjong* pTile)
{
    TLOG_DEBUG("selectGaiMj");
    m_pLiangDaoMj = pTile;
    std::vector<int>* pCover =
        m_pLiangTip ? m_pLiangTip->onSelectLiangMj(pTile->getMjValue()) : nullptr;
    m_vecLiangCoverSelection.clear();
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
    m_bLiangSelecting = true;
}

void MidMahjongManager::onSendLiangDao()
{
    Json::Value request = MahjongRequest::begin(TcpCmd::REQ_LIANG_DAO, m_nRoomID);
    if (m_pLiangDaoMj) {
        request[TcpField::OUT_MJ] = m_pLiangDaoMj->getMjValue();
        m_pTouchedMj = m_pLiangDaoMj;
    }
    TLOG_DEBUG("liangSelectionSize = %d", static_cast<int>(m_vecLiangCoverSelection.size()));
    for (std::size_t i = 0; i < m_vecLiangCoverSelection.size(); ++i)
        request[TcpField::GAI_MJS][static_cast<int>(i)] = m_vecLiangCoverSelection[i];
    MahjongRequest::send(request, m_requestSender);
    // Nothing more to pick: a later touch must not take the place of the declared tile.
    m_bLiangSelecting = false;
    if (m_pKeyChosenGai != nullptr) m_pKeyChosenGai->setColor(engine::Color3B::WHITE);
    m_pKeyChosenGai = nullptr;
    if (m_pLiangTip) m_pLiangTip->removeFromParent();
    m_pLiangTip = nullptr;
}

void MidMahjongManager::toggleGaiMj(MidDirMahjong* pTile)
{
    const int nMjValue = pTile->getMjValue();
    int nToggled = 0;
    for (MidDirMahjong* pOther : m_vecInHandMjs) {
        if (nToggled == 3) break;
        if (pOther->getMjValue() != nMjValue) continue;
        pOther->setPositionY(pOther->getPositionY() < kPlayThresholdY ? kRaisedY : kRowY);
        ++nToggled;
    }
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

// ---- touches ----------------------------------------------------------------------------

bool MidMahjongManager::isTouchTheMj(engine::Touch* pTouch, MidDirMahjong* pTile)
{
    const engine::Vec2 point = pTile->convertToNodeSpace(pTouch->getLocation());
    const engine::Size size = pTile->getContentSize();
    if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
    pTile->setOpacity(kTouchedOpacity);
    return true;
}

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
        if (pTile->getTag() == mj_not_gai_tag) return nullptr;
        if (mayPick(pTile)) return pTile;
    }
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
    return m_bCanPlayOut || m_bLiangSelecting || m_bGangSelecting;
}

bool MidMahjongManager::onBaseLayerTouchBegan(engine::Touch* pTouch, engine::Event*)
{
    if (!takesPicks()) return false;
    m_lastTouchLocation = pTouch->getLocation();
    m_pTouchedMj = pickAt(pTouch);
    return m_pTouchedMj != nullptr;
}

void MidMahjongManager::onBaseLayerTouchMoved(engine::Touch* pTouch, engine::Event*)
{
    if (!m_pTouchedMj) return;
    if (m_pTouchedMj->getTag() == mj_gai_tag || m_pTouchedMj->getTag() == mj_liang_dao_tag) return;
    const engine::Vec2 location = pTouch->getLocation();
    m_pTouchedMj->setPosition(m_pTouchedMj->getPosition() + (location - m_lastTouchLocation));
    m_lastTouchLocation = location;
}

void MidMahjongManager::onBaseLayerTouchEnded(engine::Touch*, engine::Event*)
{
    MidDirMahjong* pTile = m_pTouchedMj;
    if (!pTile) return;
    pTile->setOpacity(255);
    if (pTile->getTag() == mj_gai_tag) {
        toggleGaiMj(pTile);
        return;
    }
    if (pTile->getPositionY() < kPlayThresholdY) {
        raise(pTile);
        if (pTile->getTag() != mj_liang_dao_tag) return;
    }
    playTouchedMj(pTile);
}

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
        if (pTile->getTag() != mj_gai_tag && pTile->getPositionY() > kPlayThresholdY) return pTile;
    }
    return nullptr;
}

bool MidMahjongManager::chooseByKey(int nStep)
{
    if (!takesPicks()) return false;
    const std::vector<MidDirMahjong*> vecChoices = keyChoices();
    if (vecChoices.empty()) return false;
    const int nCount = static_cast<int>(vecChoices.size());
    const auto it = std::find(vecChoices.begin(), vecChoices.end(), keyChosen(vecChoices));
    int nNext = nStep > 0 ? 0 : nCount - 1;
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

void MidMahjongManager::playTouchedMj(MidDirMahjong* pTile)
{
    pTile->setLocalZOrder(MahjongTable::kTopZOrder);
    const int nIndex = indexInHand(pTile);
    if (nIndex >= 0) {
        m_nTouchedMjIndex = nIndex;
        m_vecInHandMjs.erase(m_vecInHandMjs.begin() + nIndex);
    } else {
        m_nTouchedMjIndex = static_cast<int>(m_vecInHandMjs.size());
    }
    const int nTag = pTile->getTag();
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
    m_bAwaitingPlayOut = true;
    ++m_nPlayOutSerial;
    MahjongRequest::send(request, m_requestSender);
}

void MidMahjongManager::sendAnGang(MidDirMahjong* pTile)
{
    Json::Value request = MahjongRequest::begin(TcpCmd::REQ_AN_GANG, m_nRoomID);
    request[TcpField::AN_GANG_MJ] = pTile->getMjValue();
    MahjongRequest::send(request, m_requestSender);
}

// A pick the server's lists overtake: a played tile still waiting for its confirmation leaves
// the table, so that the redraw shows each tile once.
void MidMahjongManager::dropPendingPick()
{
    if (m_pTouchedMj && m_pTouchedMj != m_pDrawnMj && indexInHand(m_pTouchedMj) < 0 &&
        std::find(m_vecPlayOutMjs.begin(), m_vecPlayOutMjs.end(), m_pTouchedMj) ==
            m_vecPlayOutMjs.end())
        m_pTouchedMj->removeFromParent();
    if (m_pLiangDaoMj == m_pTouchedMj) m_pLiangDaoMj = nullptr;
    m_pTouchedMj = nullptr;
    m_bAwaitingPlayOut = false;
}

// ---- the discard ------------------------------------------------------------------------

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

void MidMahjongManager::onPlayOutOneMj(std::vector<MahjongForm>& vecForms,
                                       std::vector<int>& vecInHandMjs,
                                       std::vector<int>& vecPlayOutMjs,
                                       std::vector<int>& vecCoveredMjs, int nMjValue,
                                       MahjongIndicate* pIndicate)
{
    m_bAwaitingPlayOut = false;
    tellLowered();
    MidDirMahjong* pTile = nullptr;
    if (m_pTouchedMj && m_pTouchedMj->getMjValue() == nMjValue) {
        pTile = m_pTouchedMj;
        m_pTouchedMj = nullptr;
        // Touched but never played (the server discarded for the player): out of the row too.
        const int nIndex = indexInHand(pTile);
        if (nIndex >= 0) {
            m_nTouchedMjIndex = nIndex;
            m_vecInHandMjs.erase(m_vecInHandMjs.begin() + nIndex);
        }
    } else if (m_eStatus == MM_STATUS_LIANG_DAO || isPlayRecord()) {
        pTile = takeTileShowing(nMjValue);
    } else {
        // A tile of another code must not fly in its place: the redraw below shows the truth.
        TLOG_DEBUG("#######    Impossible here");
    }
    showPlayOutMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs, pTile, pIndicate);
    if (pTile) m_vecPlayOutMjs.push_back(pTile);
}

void MidMahjongManager::showPlayOutMj(std::vector<MahjongForm>& vecForms,
                                      std::vector<int>& vecInHandMjs,
                                      std::vector<int>& vecPlayOutMjs,
                                      std::vector<int>& vecCoveredMjs, MidDirMahjong* pTile,
                                      MahjongIndicate* pIndicate)
{
    if (!pTile) {
        removeDrawnMj();
        onRefreshMj(vecForms, vecInHandMjs, vecPlayOutMjs, vecCoveredMjs);
        return;
    }
    pTile->setIsPlayingOut(true);
    const int nCount = m_nPlayOutCount;
    const engine::Vec2 from = pTile->getPosition();
    const engine::Vec2 target = playOutPlace(nCount);
    const float fDuration =
        (std::abs(target.x - from.x) + std::abs(from.y + 60 - target.y)) / 1000.0f;
    engine::FiniteTimeAction* pShrink = engine::Spawn::create(
        engine::ScaleTo::create(0.15f, 0.5f), engine::MoveBy::create(0.15f, engine::Vec2(0, 60)));
    engine::FiniteTimeAction* pLie = engine::CallFunc::create([pTile] {
        pTile->changeStatus(MJ_STATUS_PLAY_OUT);
        pTile->setScale(1.0f);
    });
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
    if (pTile == pDrawn) {
        pTile->runAction(engine::Sequence::create(pShrink, pLie, pFly, pMark, pEnd));
    } else if (!pDrawn) {
        const int nGap = m_nTouchedMjIndex;
        engine::FiniteTimeAction* pCloseGap = engine::CallFunc::create([this, nGap] {
            shiftInHand(nGap, static_cast<int>(m_vecInHandMjs.size()) - 1, -kStep, nullptr);
        });
        pTile->runAction(engine::Sequence::create(pShrink, pLie, pFly, pMark, pCloseGap, pEnd));
    } else {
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
    std::shared_ptr<engine::Node> holder = hold(pTile);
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
    if (!pTile->getIsBePengOrGang()) return;
    pTile->removeFromParent();
    auto it = std::find(m_vecPlayOutMjs.begin(), m_vecPlayOutMjs.end(), pTile);
    if (it != m_vecPlayOutMjs.end()) m_vecPlayOutMjs.erase(it);
    --m_nPlayOutCount;
}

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
    int nInsert = 0;
    while (nInsert < static_cast<int>(m_vecInHandMjs.size()) &&
           m_vecInHandMjs[nInsert]->getMjValue() <= pDrawn->getMjValue())
        ++nInsert;
    const float fDx = pDrawn->getPositionX();
    const float fX = m_nInHandStartX + kStep * nInsert;
    const float fDuration = (fDx - kStep * nInsert - 41 + 290) / 1200.0f;
    engine::FiniteTimeAction* pPath = engine::EaseIn::create(
        engine::CardinalSplineTo::create(fDuration,
                                         {engine::Vec2(fDx, kRowY), engine::Vec2(fDx, 143),
                                          engine::Vec2(fX, 143), engine::Vec2(fX, 173),
                                          engine::Vec2(fX, kRowY)},
                                         1.0f),
        fDuration);
    m_vecInHandMjs.push_back(pDrawn);
    sortInHandMj();
    engine::FiniteTimeAction* pInsert = pPath;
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

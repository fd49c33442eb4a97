/*
 * Builds a card from one player record and closes it on a tap outside. The texts and the avatar
 * are filled in once during init, so later changes to the record do not show. Closing rests on a
 * separate touch listener that lives from onEnter() to onExit(): it claims touches starting
 * outside m_pCardBg and removes the layer when they end. As that listener is registered with a
 * fixed priority and not bound to a node, the layer has to retain it, remove it and release it
 * itself.
 */
#include "Layer/Hall/GamePlayerInfoLayer.h"

#include <cstdio>

#include "ButtonSound.h"
#include "Http/WebSprite.h"
#include "Layer/Base/PopupDimmer.h"
#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"
#include "PlayerInfo.h"
#include "Utility/TextCut.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "GamePlayerInfoLayer.csb";
// Before the node-bound listeners: the dimmer's and those of the screen below.
constexpr int kOutsideTapPriority = -34;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

GamePlayerInfoLayer* GamePlayerInfoLayer::create(PlayerInfo* pPlayer)
{
    return createDialog<GamePlayerInfoLayer>(pPlayer);
}

// Normally onExit() has already dropped the listener and this call finds null and does nothing.
GamePlayerInfoLayer::~GamePlayerInfoLayer() { dropOutsideListener(); }

bool GamePlayerInfoLayer::initWithPlayerInfo(PlayerInfo* pPlayer)
{
    if (pPlayer == nullptr || !engine::Layer::init()) return false;
    m_pDimmer = PopupDimmer::addTo(this);
    m_rootNode = PopupLayout::load(kLayoutFile);
    if (m_pDimmer == nullptr || m_rootNode == nullptr) return false;
    addChild(m_rootNode);
    m_pCardBg = PopupLayout::find<engine::Node>(m_rootNode, "spr_bg", kLayoutFile);
    if (m_pCardBg == nullptr) return false;
    // The background lies at -2 and the avatar at -1, so the avatar draws over the background
    // while layout children at 0 or above draw over both.
    m_pCardBg->setLocalZOrder(-2);
    showTexts(*pPlayer);
    // The avatar is optional: if the sprite cannot be made, the card still opens without it.
    if (WebSprite* pAvatar =
            WebSprite::create(pPlayer->avatarUrl, engine::Size(AVATAR_SIZE, AVATAR_SIZE))) {
        pAvatar->setPosition(AVATAR_X, AVATAR_Y);
        m_rootNode->addChild(pAvatar, -1);
    }
    return true;
}

// Each text is looked up on its own, and one missing from the layout is skipped without failing
// the card. Lines that do not fit into szBuf are cut by snprintf.
void GamePlayerInfoLayer::showTexts(const PlayerInfo& player)
{
    char szBuf[128];
    if (auto* pName =
            PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_player_name", kLayoutFile))
        pName->setString(TextCut::name(player.nickName));
    if (auto* pId = PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_player_ID", kLayoutFile)) {
        std::snprintf(szBuf, sizeof(szBuf), "ID: %d", player.uid);
        pId->setString(szBuf);
    }
    if (auto* pIp = PopupLayout::find<engine::ui::Text>(m_rootNode, "txt_player_IP", kLayoutFile)) {
        std::snprintf(szBuf, sizeof(szBuf), "IP: %s", player.loginIp.c_str());
        pIp->setString(szBuf);
    }
}

void GamePlayerInfoLayer::listenOutside()
{
    m_pOutsideListener = engine::EventListenerTouchOneByOne::create();
    // A touch claimed by onTouchBegan goes no further, so the tap that closes the card does not
    // also press something beneath it.
    m_pOutsideListener->setSwallowTouches(true);
    m_pOutsideListener->onTouchBegan = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        return onLayerTouchBegan(pTouch, pEvent);
    };
    m_pOutsideListener->onTouchMoved = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        onLayerTouchMoved(pTouch, pEvent);
    };
    m_pOutsideListener->onTouchEnded = [this](engine::Touch* pTouch, engine::Event* pEvent) {
        onLayerTouchEnded(pTouch, pEvent);
    };
    // The layer's own reference, released in dropOutsideListener(); it keeps the pointer valid for
    // the removal there.
    m_pOutsideListener->retain();
    dispatcher()->addEventListenerWithFixedPriority(m_pOutsideListener, kOutsideTapPriority);
}

// May be called repeatedly: the pointer is cleared after the release, so a second call returns at
// once, and onEnter() can tell that a new listener is needed.
void GamePlayerInfoLayer::dropOutsideListener()
{
    if (m_pOutsideListener == nullptr) return;
    dispatcher()->removeEventListener(m_pOutsideListener);
    m_pOutsideListener->release();
    m_pOutsideListener = nullptr;
}

void GamePlayerInfoLayer::onShowDialog() { StockDialogFrame::playEntry(m_rootNode); }

void GamePlayerInfoLayer::onEnter()
{
    GameBaseDialogLayer::onEnter();
    // Only while on screen: a card still waiting in the dialog queue must not take the taps
    // meant for the dialog in front of it.
    if (m_pOutsideListener == nullptr) listenOutside();
}

void GamePlayerInfoLayer::onExit()
{
    // The listener's lambdas hold a bare this, so it must not stay registered once the layer has
    // left the screen.
    dropOutsideListener();
    GameBaseDialogLayer::onExit();
}

bool GamePlayerInfoLayer::testTouch(engine::Touch* pTouch, engine::Node* pNode)
{
    // Compared in the node's own coordinates, where its rectangle starts at (0, 0) whatever its
    // place on screen. The edges count as inside: for a 100 by 50 node, (100, 50) hits and (101,
    // 50) misses.
    const engine::Vec2 local = pNode->convertToNodeSpace(pTouch->getLocation());
    const engine::Size size = pNode->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool GamePlayerInfoLayer::onLayerTouchBegan(engine::Touch* pTouch, engine::Event*)
{
    // True claims the touch for closing. A touch on the card returns false and passes on to the
    // other listeners.
    return !testTouch(pTouch, m_pCardBg);
}

// Movement changes nothing: a touch that began outside closes the card wherever it is lifted, even
// over the card.
void GamePlayerInfoLayer::onLayerTouchMoved(engine::Touch*, engine::Event*) {}

void GamePlayerInfoLayer::onLayerTouchEnded(engine::Touch*, engine::Event*)
{
    // Neither argument is used, which lets onBackKey() call this with nulls.
    playButtonClickSound();
    removeFromParent();
}

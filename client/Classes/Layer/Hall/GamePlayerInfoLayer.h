// A card with one player's nickname, user id, IP address and avatar; a tap outside the card
// closes it, a tap on it does nothing. The hall opens it for the logged-in player, the table
// for a seated one.
#pragma once

#include "Layer/Base/GameBaseDialogLayer.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class LayerColor;
class Node;
class Touch;
}

struct PlayerInfo;

class GamePlayerInfoLayer : public GameBaseDialogLayer {
public:
    // The avatar's place in the layout's coordinates, and its size.
    static constexpr float AVATAR_X = 514.21f;
    static constexpr float AVATAR_Y = 378.43f;
    static constexpr float AVATAR_SIZE = 85.0f;

    // Auto-released, or null when pPlayer is null or the layout cannot be built. The record
    // is read here and not kept.
    static GamePlayerInfoLayer* create(PlayerInfo* pPlayer);
    ~GamePlayerInfoLayer() override;

    bool initWithPlayerInfo(PlayerInfo* pPlayer);
    void onShowDialog() override;
    void onBackKey() override { onLayerTouchEnded(nullptr, nullptr); }
    void onEnter() override;
    void onExit() override;

    bool onLayerTouchBegan(engine::Touch* pTouch, engine::Event* pEvent);
    void onLayerTouchMoved(engine::Touch* pTouch, engine::Event* pEvent);
    void onLayerTouchEnded(engine::Touch* pTouch, engine::Event* pEvent);
    // Whether the touch lies inside the node's rectangle.
    static bool testTouch(engine::Touch* pTouch, engine::Node* pNode);

    GamePlayerInfoLayer() = default;

private:
    friend class GameBaseDialogLayer;
    bool initDialog(PlayerInfo* pPlayer) { return initWithPlayerInfo(pPlayer); }
    void showTexts(const PlayerInfo& player);
    void listenOutside();
    void dropOutsideListener();

    engine::EventListenerTouchOneByOne* m_pOutsideListener = nullptr;
    engine::LayerColor* m_pDimmer = nullptr;
    engine::Node* m_pCardBg = nullptr;
    engine::Node* m_rootNode = nullptr;
};

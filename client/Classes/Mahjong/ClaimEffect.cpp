/*
 * Builds a short-lived effect node under a manager, fills it with a row of face-up tiles and a
 * labelled burst, and lets an action take the whole node away. Both entry points share the same
 * helpers and place everything in the manager's coordinates. They differ in the ending: the local
 * seat animates a second label and then calls back, an opponent's effect just waits and goes.
 */
#include "Mahjong/ClaimEffect.h"

#include "Mahjong/MahjongTable.h"
#include "Mahjong/MidDirMahjong.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Sprite.h"

#include <string>

namespace ClaimEffect {

namespace {

constexpr float kMidLabelY = 300;
constexpr float kMidTilesY = 150;
constexpr float kSideTilesY = 200;
constexpr float kTileStep = 82;

std::string labelFile(const Kind& kind)
{
    return std::string("room/roomAnim/") + kind.szLabel + ".png";
}

// The node sits at the manager's origin, so positions inside it equal positions in the manager.
engine::Node* addEffectNode(engine::Node* pManager)
{
    engine::Node* pEffect = engine::Node::create();
    if (!pEffect) return nullptr;
    pEffect->setAnchorPoint(engine::Vec2(0, 0));
    pEffect->setPosition(engine::Vec2(0, 0));
    pManager->addChild(pEffect, MahjongTable::kTopZOrder);
    return pEffect;
}

// Tile k stands 82 units right of the one before: a peng at 517 fills 517, 599 and 681. A kind
// with no tiles adds nothing, and a tile that cannot be made leaves its place empty.
void addTiles(engine::Node* pEffect, const Kind& kind, int nMjValue, float fX, float fY)
{
    for (int k = 0; k < kind.nTiles; ++k) {
        MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_SHOW_OUT, nMjValue);
        if (!pTile) continue;
        pTile->setPosition(engine::Vec2(fX + kTileStep * k, fY));
        pEffect->addChild(pTile);
    }
}

// The burst with a still copy of the label centred on it.
void addLabelOnBurst(engine::Node* pEffect, const Kind& kind, const engine::Vec2& at)
{
    engine::Sprite* pBurst = engine::Sprite::create("room/roomAnim/commonMojiBg.png");
    if (!pBurst) return;
    pBurst->setPosition(at);
    pEffect->addChild(pBurst);
    if (engine::Sprite* pLabel = engine::Sprite::create(labelFile(kind))) {
        // A child is placed from its parent's bottom-left corner, so half the burst's size is its
        // centre.
        const engine::Size size = pBurst->getContentSize();
        pLabel->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        pBurst->addChild(pLabel);
    }
}

} // namespace

void showForMid(engine::Node* pManager, const Kind& kind, int nMjValue,
                const std::function<void()>& onEnd)
{
    engine::Node* pEffect = addEffectNode(pManager);
    if (!pEffect) return;
    addTiles(pEffect, kind, nMjValue, kind.fMidTilesX, kMidTilesY);
    const engine::Vec2 at(MahjongTable::visibleCentre().x, kMidLabelY);
    // The effect leaves the table before onEnd runs, so the callback finds the manager without it.
    // An empty onEnd is allowed.
    engine::CallFunc* pEnd = engine::CallFunc::create([pEffect, onEnd] {
        pEffect->removeFromParent();
        if (onEnd) onEnd();
    });
    // Without its label the effect still ends on time.
    engine::Node* pRunner = pEffect;
    // This plain wait lasts as long as the label's animation, 0.6 + 0.4 = 1 s, so onEnd comes at
    // the same time either way.
    engine::FiniteTimeAction* pShow = engine::DelayTime::create(1.0f);
    if (engine::Sprite* pLabel = engine::Sprite::create(labelFile(kind))) {
        pLabel->setPosition(at);
        pEffect->addChild(pLabel);
        pRunner = pLabel;
        // Readable for most of its second, then it grows away.
        pShow =
            engine::Sequence::create(engine::DelayTime::create(0.6f),
                                     engine::Spawn::create(engine::FadeOut::create(0.4f),
                                                           engine::ScaleTo::create(0.4f, 2.0f)));
    }
    pRunner->runAction(engine::Sequence::create(pShow, pEnd));
    // The still label on the burst does not fade; it stays until pEnd removes the effect node.
    addLabelOnBurst(pEffect, kind, at);
}

void showForSide(engine::Node* pManager, const Kind& kind, int nMjValue, float fTilesX,
                 float fLabelX)
{
    engine::Node* pEffect = addEffectNode(pManager);
    if (!pEffect) return;
    addTiles(pEffect, kind, nMjValue, fTilesX, kSideTilesY);
    addLabelOnBurst(pEffect, kind, engine::Vec2(fLabelX, MahjongTable::visibleCentre().y));
    // Running on the effect node itself, RemoveSelf takes the tiles and the burst along.
    pEffect->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.5f), engine::RemoveSelf::create()));
}

} // namespace ClaimEffect

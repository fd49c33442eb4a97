/*
 * Creates, switches and removes the one sprite of a tile through the caller's pointer, which is
 * null exactly while no image is held.
 */
#include "Mahjong/MahjongImage.h"

#include "engine/render/Sprite.h"

namespace MahjongImage {

void remove(engine::Sprite*& pImage)
{
    if (!pImage) return;
    pImage->removeFromParent();
    pImage = nullptr;
}

void show(engine::Node* pTile, engine::Sprite*& pImage, const std::string& strFrameName,
          bool bBottomLeft)
{
    if (pImage) {
        // An existing sprite keeps its anchor and position, so bBottomLeft counts only on
        // creation.
        pImage->setSpriteFrame(strFrameName);
        return;
    }
    engine::Sprite* pSprite = engine::Sprite::createWithSpriteFrameName(strFrameName);
    // The pointer stays null, so the next call tries to create the sprite again.
    if (!pSprite) return;
    if (bBottomLeft) pSprite->setAnchorPoint(engine::Vec2(0, 0));
    pSprite->setPosition(engine::Vec2(0, 0));
    pTile->addChild(pSprite);
    pImage = pSprite;
}

} // namespace MahjongImage

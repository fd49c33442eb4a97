#include "Mahjong/MahjongTable.h"

#include "Mahjong/MahjongIndicate.h"

#include "engine/scene/Director.h"

namespace MahjongTable {

engine::Vec2 visibleCentre()
{
    const engine::Director* pDirector = engine::Director::getInstance();
    const engine::Size size = pDirector->getVisibleSize();
    return pDirector->getVisibleOrigin() + engine::Vec2(size.width / 2, size.height / 2);
}

void hangIndicate(MahjongIndicate* pIndicate, engine::Node* pTile, const engine::Vec2& at)
{
    if (!pIndicate || !pTile) return;
    // The old parent may hold the only reference while the marker changes hands; its own
    // bobbing restarts on the new tile.
    pIndicate->retain();
    pIndicate->removeFromParentAndCleanup(false);
    pTile->addChild(pIndicate);
    pIndicate->setPosition(at);
    pIndicate->release();
}

} // namespace MahjongTable

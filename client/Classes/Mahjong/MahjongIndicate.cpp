/*
 * Draws a marker whose sprite child bobs while the node itself stays where its owner puts it.
 * Attaching the node to a parent starts the animation, so callers need no separate start call.
 */
#include "Mahjong/MahjongIndicate.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Sprite.h"

MahjongIndicate* MahjongIndicate::create() { return engine::createAutoreleased<MahjongIndicate>(); }

bool MahjongIndicate::init()
{
    if (!engine::Node::init()) return false;
    m_pImage = engine::Sprite::create("room/coordinate.png");
    // Failing here lets onParentChanged use m_pImage without a check.
    if (m_pImage == nullptr) return false;
    addChild(m_pImage);
    return true;
}

void MahjongIndicate::onParentChanged(engine::Node* pOldParent)
{
    engine::Node::onParentChanged(pOldParent);
    if (getParent() == nullptr) return;
    // MoveBy is relative, so a bob cut off halfway would leave its offset behind; stopping and
    // resetting first prevents drift.
    m_pImage->stopAllActions();
    m_pImage->setPosition(0, 0);
    const engine::Vec2 up(0, BOB_HEIGHT), down(0, -BOB_HEIGHT);
    // A few bobs catch the eye; a marker bobbing for ever kept a waiting table drawing frames.
    m_pImage->runAction(engine::Repeat::create(
        engine::Sequence::create(
            engine::EaseBackIn::create(engine::MoveBy::create(BOB_SECONDS, up)),
            engine::EaseBackOut::create(engine::MoveBy::create(BOB_SECONDS, down))),
        BOB_CYCLES));
}

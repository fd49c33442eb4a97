/*
 * Puts a translucent black layer into a popup and ties a touch listener to it, so that touches end
 * there.
 */
#include "Layer/Base/PopupDimmer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

engine::LayerColor* PopupDimmer::addTo(engine::Node* pPopup, int nZOrder)
{
    engine::LayerColor* pDimmer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100));
    if (pDimmer == nullptr) return nullptr;
    pPopup->addChild(pDimmer, nZOrder);
    swallowTouches(pDimmer);
    return pDimmer;
}

void PopupDimmer::swallowTouches(engine::Node* pNode)
{
    engine::EventListenerTouchOneByOne* pListener = engine::EventListenerTouchOneByOne::create();
    pListener->setSwallowTouches(true);
    // Returning true claims the touch. Swallowing applies to claimed touches, so this and
    // setSwallowTouches(true) are needed together.
    pListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        pListener, pNode);
}

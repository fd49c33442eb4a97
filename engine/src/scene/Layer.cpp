/*
 * A node that init() makes as large as the director's window in design units.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

} // namespace engine

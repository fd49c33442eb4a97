/*
 * Sizes a new scene to the window and places it at the visible origin before running Node::init().
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init()
{
    Director* pDirector = Director::getInstance();
    setContentSize(pDirector->getWinSize());
    setPosition(pDirector->getVisibleOrigin());
    return Node::init();
}

} // namespace engine

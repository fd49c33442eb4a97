/*
 * Moves the client between screen layers, either by wrapping a layer in a fresh scene for the
 * Director or by exchanging layers inside the running scene. The calls that need a new scene share
 * one helper and return false when it yields none, before the Director is touched.
 */
#include "Layer/Base/GameScreenSwitch.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

engine::Scene* sceneWith(engine::Layer* pLayer)
{
    if (pLayer == nullptr) return nullptr;
    engine::Scene* pScene = engine::Scene::create();
    if (pScene != nullptr) pScene->addChild(pLayer);
    return pScene;
}

} // namespace

bool GameScreenSwitch::runFirstScreen(engine::Layer* pLayer)
{
    engine::Scene* pScene = sceneWith(pLayer);
    if (pScene == nullptr) return false;
    engine::Director::getInstance()->runWithScene(pScene);
    return true;
}

bool GameScreenSwitch::replaceScene(engine::Layer* pLayer)
{
    engine::Scene* pScene = sceneWith(pLayer);
    if (pScene == nullptr) return false;
    engine::Director::getInstance()->replaceScene(pScene);
    return true;
}

bool GameScreenSwitch::swapInRunningScene(engine::Node* pOldLayer, engine::Layer* pNewLayer)
{
    engine::Scene* pScene = engine::Director::getInstance()->getRunningScene();
    if (pNewLayer == nullptr || pScene == nullptr) return false;
    pScene->addChild(pNewLayer);
    if (pOldLayer != nullptr) {
        // The retain paired with autorelease postpones the final release, so losing the parent's
        // reference below cannot destroy the layer while one of its own handlers is still on the
        // stack.
        pOldLayer->retain();
        pOldLayer->autorelease();
        pOldLayer->removeFromParentAndCleanup(false);
    }
    return true;
}

bool GameScreenSwitch::pushScene(engine::Layer* pLayer)
{
    engine::Scene* pScene = sceneWith(pLayer);
    if (pScene == nullptr) return false;
    engine::Director::getInstance()->pushScene(pScene);
    return true;
}

void GameScreenSwitch::popScene() { engine::Director::getInstance()->popScene(); }

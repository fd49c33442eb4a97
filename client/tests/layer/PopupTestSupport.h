// What the popup tests share: finding a widget of a popup by name, dragging a slider, and
// saving the frame as a picture in the build folder for a person to look at.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

template <typename T>
T* widgetOf(engine::Node* pPopup, const char* name)
{
    return dynamic_cast<T*>(pPopup->findChild(name));
}

// Presses at the left end of the node, moves to fFraction of its width, releases.
inline void dragAcross(engine::Node* pNode, float fFraction)
{
    const engine::Size size = pNode->getContentSize();
    auto* pDispatcher = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 start =
        pNode->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const engine::Vec2 end =
        pNode->convertToWorldSpace(engine::Vec2(size.width * fFraction, size.height / 2));
    pDispatcher->dispatchTouch(engine::TouchPhase::Began, start);
    pDispatcher->dispatchTouch(engine::TouchPhase::Moved, end);
    pDispatcher->dispatchTouch(engine::TouchPhase::Ended, end);
}

// The running scene drawn at 1280 x 720 and saved as LAYER_TEST_ARTEFACT_DIR/name; the
// picture (auto-released) or null.
inline engine::Image* savePicture(const std::string& name)
{
    auto pRenderer = engine::Renderer::createOffscreen(1280, 720);
    if (!pRenderer) return nullptr;
    pRenderer->drawScene(engine::Director::getInstance()->getRunningScene());
    engine::Image* pImage = pRenderer->readPixels();
    if (pImage != nullptr) {
        EXPECT_TRUE(pImage->saveToFile(std::string(LAYER_TEST_ARTEFACT_DIR) + "/" + name));
    }
    return pImage;
}

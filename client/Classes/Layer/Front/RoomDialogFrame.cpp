/*
 * Builds, moves and wires up a dialog made of three nested nodes: the dialog, a dimming layer in
 * it and the layout root in that. build must succeed first, as the root it returns is what
 * playEntry moves and what playExit falls back on. The two motions mirror each other, 650 units
 * down and 650 up, and the end of the exit removes the dialog from its parent.
 */
#include "Layer/Front/RoomDialogFrame.h"

#include "Layer/Base/PopupLayout.h"
#include "Layer/Base/StockDialogFrame.h"

#include "Utility/LogUtility.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace {

constexpr int kFrameZOrder = 100;
constexpr float kDropDistance = 600.0f;
constexpr float kDropSeconds = 1.0f;
constexpr float kSettleDistance = 50.0f;
constexpr float kSettleSeconds = 0.2f;

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

engine::Node* RoomDialogFrame::build(engine::Layer* pDialog, const char* layoutFile)
{
    engine::Node* pRoot = PopupLayout::load(layoutFile);
    if (pRoot == nullptr) return nullptr;
    // Black at alpha 153 of 255, which is 60 percent opaque.
    engine::LayerColor* pDim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 153));
    pDim->addChild(pRoot);
    pDialog->addChild(pDim, kFrameZOrder);
    StockDialogFrame::makeModal(pDim);
    return pRoot;
}

void RoomDialogFrame::playEntry(engine::Node* pRoot)
{
    // MoveBy is relative, so the layout has to place its root 650 units above the resting point:
    // 600 in the first second, then 50 in 0.2 seconds.
    pRoot->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(
            engine::MoveBy::create(kDropSeconds, engine::Vec2(0.0f, -kDropDistance))),
        engine::MoveBy::create(kSettleSeconds, engine::Vec2(0.0f, -kSettleDistance)),
        // Until here a click meets the buttons on their way, not where they are drawn at rest.
        engine::CallFunc::create([] { TLOG_DEBUG("room dialog in place"); })));
}

void RoomDialogFrame::playExit(engine::Ref* pSender, engine::Node* pRoot, engine::Layer* pDialog)
{
    auto* pButton = dynamic_cast<engine::Node*>(pSender);
    engine::Node* pPanel =
        pButton != nullptr && pButton->getParent() != nullptr ? pButton->getParent() : pRoot;
    pPanel->runAction(engine::Sequence::create(
        engine::MoveBy::create(kSettleSeconds, engine::Vec2(0.0f, kSettleDistance)),
        engine::EaseBackIn::create(
            engine::MoveBy::create(kDropSeconds, engine::Vec2(0.0f, kDropDistance))),
        engine::CallFunc::create([pDialog] { pDialog->removeFromParent(); })));
}

void RoomDialogFrame::listenForKeys(engine::Layer* pDialog, KeyHandler handler)
{
    engine::EventListenerKeyboard* pListener = engine::EventListenerKeyboard::create();
    pListener->onKeyPressed = [handler](engine::KeyCode eKey, engine::Event* pEvent) {
        if (handler(eKey, true)) pEvent->stopPropagation();
    };
    pListener->onKeyReleased = [handler](engine::KeyCode eKey, engine::Event* pEvent) {
        if (handler(eKey, false)) pEvent->stopPropagation();
    };
    // Tying the listener to pDialog lets the scene graph decide its priority and ends its calls
    // when the dialog is gone.
    dispatcher()->addEventListenerWithSceneGraphPriority(pListener, pDialog);
}

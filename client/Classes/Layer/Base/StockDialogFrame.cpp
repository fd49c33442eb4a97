/*
 * Builds the modal frame of a dialog: a dimming layer is added to the dialog, the loaded layout
 * hangs under that layer, and a touch listener on the layer stops touches from going further down.
 * build() goes through attach() and attachModal(), then finds the widgets and sets the text.
 * playEntry() is a separate step on the returned root, whose parent is the dimming layer.
 */
#include "Layer/Base/StockDialogFrame.h"

#include "Layer/Base/PopupLayout.h"

#include <climits>
#include <cstdint>

#include "Utility/LogUtility.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayoutFile = "ConfirmDialogLayer.csb";
// One below the largest int: above siblings of any lower order, with one order still free on top.
constexpr int kFrameZOrder = INT_MAX - 1;
constexpr float kEntrySeconds = 0.2f;
// Out of 255, so the screen below is covered at 60 percent.
constexpr int kStockDimAlpha = 153;

template <typename T>
T* findWidget(engine::Node* pRoot, const char* name)
{
    return findLayoutWidget<T>(pRoot, kLayoutFile, name);
}

} // namespace

engine::Node* StockDialogFrame::build(engine::Layer* pDialog, const char* text,
                                      StockDialogWidgets& widgets)
{
    engine::Node* pRoot = attach(pDialog);
    if (pRoot == nullptr || !findWidgets(pRoot, widgets)) return nullptr;
    widgets.pMsg->setString(text != nullptr ? text : "");
    return pRoot;
}

engine::Node* StockDialogFrame::attach(engine::Layer* pDialog)
{
    return attachModal(pDialog, kLayoutFile, kStockDimAlpha);
}

void StockDialogFrame::makeModal(engine::Node* pFrame)
{
    engine::EventListenerTouchOneByOne* pListener = engine::EventListenerTouchOneByOne::create();
    pListener->setSwallowTouches(true);
    pListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        pListener, pFrame);
}

engine::Node* StockDialogFrame::attachModal(engine::Layer* pDialog, const char* layoutFile,
                                            int nDimAlpha)
{
    engine::Node* pRoot = PopupLayout::load(layoutFile);
    if (pRoot == nullptr) return nullptr;
    engine::LayerColor* pFrame =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, std::uint8_t(nDimAlpha)));
    pRoot->setPosition(0.0f, 0.0f);
    pFrame->addChild(pRoot);
    pDialog->addChild(pFrame, kFrameZOrder);
    makeModal(pFrame);
    return pRoot;
}

bool StockDialogFrame::findWidgets(engine::Node* pRoot, StockDialogWidgets& widgets)
{
    // All four lookups run before the test, so the log names every missing widget in one go.
    widgets.pMsg = findWidget<engine::ui::Text>(pRoot, "Text_Msg");
    widgets.pConfirm = findWidget<engine::ui::Button>(pRoot, "Btn_confirm");
    widgets.pCancel = findWidget<engine::ui::Button>(pRoot, "btn_cancel");
    widgets.pClose = findWidget<engine::ui::Button>(pRoot, "btn_close");
    return widgets.pMsg != nullptr && widgets.pConfirm != nullptr && widgets.pCancel != nullptr &&
        widgets.pClose != nullptr;
}

void StockDialogFrame::playEntry(engine::Node* pRoot)
{
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    // With the anchor in the middle the root grows outwards from the window's centre; in a 1280 by
    // 720 window that is (640, 360).
    pRoot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pRoot->setPosition(winSize.width / 2.0f, winSize.height / 2.0f);
    // ScaleTo starts from the current scale, so this has to come before the action.
    pRoot->setScale(0.0f);
    pRoot->runAction(engine::ScaleTo::create(kEntrySeconds, 1.0f));
}

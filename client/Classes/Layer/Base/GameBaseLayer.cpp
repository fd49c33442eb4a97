/*
 * Runs three services for a screen: toasts, a loading overlay and a dialog queue. Toasts and
 * dialogs each pair a queue with a flag, and the item on screen starts the next one when it
 * finishes: a toast by the last step of its animation, a dialog by calling onShowDialogDone() from
 * its onExit(). The overlay pairs a dark layer with a touch listener registered separately, so
 * both have to be taken away. Leaving the screen or destroying the layer drops the waiting items
 * and the listener.
 */
#include "Layer/Base/GameBaseLayer.h"

#include <climits>

#include "Layer/Base/GameAlarmDialog.h"
#include "Layer/Base/GameConfirmDialog.h"
#include "Layer/Base/VisibleRect.h"
#include "Utility/LogUtility.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace {

// One above the overlay, so a toast stays readable during loading; dialogs are added at the
// default z-order and lie below both.
constexpr int kToastZOrder = INT_MAX;
constexpr int kLoadingZOrder = INT_MAX - 1;
constexpr float kToastHeight = 40.0f;
constexpr float kToastSlideSeconds = 0.5f;
constexpr float kToastHoldSeconds = 1.0f;

engine::Color4B toastTextColor(GameBaseLayer::TOAST_TYPE eType)
{
    switch (eType) {
    case GameBaseLayer::TOAST_WARNING:
        return engine::Color4B(255, 255, 0, 255);
    case GameBaseLayer::TOAST_ERROR:
        return engine::Color4B(255, 0, 0, 255);
    default:
        return engine::Color4B(0, 255, 0, 255);
    }
}

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

GameBaseLayer::~GameBaseLayer()
{
    // A layer that never reached the screen, or left it with a dialog showing, still holds its
    // queues and the shown dialog's queue reference.
    releaseWaitingWork();
    // This also clears the dialog's pointer to this layer, so its onExit() can no longer call into
    // a layer being destroyed.
    if (m_pShownDialog != nullptr) m_pShownDialog->dropQueueReference();
}

bool GameBaseLayer::init()
{
    TLOG_MESSAGE("GameBaseLayer::init");
    return engine::Layer::init();
}

void GameBaseLayer::onExit()
{
    // The queue is emptied before the base class runs, so no waiting dialog can be put on a screen
    // that is leaving.
    releaseWaitingWork();
    engine::Layer::onExit();
}

void GameBaseLayer::releaseWaitingWork()
{
    dropLoadingListener();
    // Each waiting dialog holds one reference taken by showDialog(); without this drop it would
    // never be freed. The shown dialog is no longer in the queue and is left alone.
    for (GameBaseDialogLayer* pDialog : m_dialogQueue) pDialog->dropQueueReference();
    m_dialogQueue.clear();
    m_toastQueue.clear();
}

// Toasts

void GameBaseLayer::toast(const char* text, TOAST_TYPE type)
{
    m_toastQueue.push_back(std::make_unique<ToastMsg>(ToastMsg{text != nullptr ? text : "", type}));
    showToast();
}

void GameBaseLayer::showToast()
{
    if (m_isShowingToast || m_toastQueue.empty()) return;
    m_isShowingToast = true;
    // Owned by the strip's animation from here; freed with it even if the strip is cut short.
    std::shared_ptr<ToastMsg> pMsg(std::move(m_toastQueue.front()));
    m_toastQueue.pop_front();

    engine::Node* pStrip = createToastStrip(*pMsg);
    // Found by name by whatever reads the screen (the autoplayer reports what a player is told).
    pStrip->setName(TOAST_NAME);
    addChild(pStrip, kToastZOrder);
    // One toast takes 0.5 + 1.0 + 0.5 = 2 seconds, so three queued at once need about 6.
    pStrip->runAction(engine::Sequence::create(
        engine::MoveBy::create(kToastSlideSeconds, engine::Vec2(0.0f, -kToastHeight)),
        engine::DelayTime::create(kToastHoldSeconds),
        engine::MoveBy::create(kToastSlideSeconds, engine::Vec2(0.0f, kToastHeight)),
        engine::CallFuncN::create([this](engine::Node* pNode) { onToastDone(pNode); }),
        // Due at the same moment as the removal, so it still runs after the strip is gone.
        engine::CallFunc::create([this, pMsg]() mutable {
            pMsg.reset();
            // Cleared before showToast(), which would otherwise return at once and leave the rest
            // of the queue waiting.
            m_isShowingToast = false;
            showToast();
        })));
}

engine::Node* GameBaseLayer::createToastStrip(const ToastMsg& msg)
{
    const engine::Rect visible = VisibleRect::getVisibleRect();
    engine::LayerColor* pStrip = engine::LayerColor::create(engine::Color4B(53, 25, 13, 188),
                                                            visible.size.width, kToastHeight);
    engine::Label* pLabel = engine::Label::createWithSystemFont(msg.text, "Arial", 25);
    pLabel->setTextColor(toastTextColor(msg.type));
    pLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pLabel->setPosition(visible.size.width / 2.0f, kToastHeight / 2.0f);
    pStrip->addChild(pLabel);
    pStrip->setPosition(VisibleRect::leftTop());
    return pStrip;
}

void GameBaseLayer::onToastDone(engine::Node* pNode) { pNode->removeFromParentAndCleanup(true); }

// Loading overlay

void GameBaseLayer::showLoading()
{
    // A second call replaces the first overlay rather than stacking another.
    removeLoading();
    m_loadingLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 153));
    engine::Sprite* pSpinner = engine::Sprite::create("loading/img_loading.png");
    if (pSpinner != nullptr) {
        pSpinner->setPosition(VisibleRect::center());
        // 1000 turns of 1.5 seconds: the spinner runs for 1500 seconds, or 25 minutes, and then
        // stands still.
        pSpinner->runAction(engine::Repeat::create(engine::RotateBy::create(1.5f, 360.0f), 1000));
        m_loadingLayer->addChild(pSpinner);
    }
    addChild(m_loadingLayer, kLoadingZOrder);

    m_loadingListener = createLoadingListener();
    // INT_MIN puts the listener ahead of other priorities. It is not bound to a node, so removing
    // the overlay does not remove it, and its lambdas capture this, so it must not outlive the
    // layer.
    dispatcher()->addEventListenerWithFixedPriority(m_loadingListener, INT_MIN);
}

engine::EventListenerTouchOneByOne* GameBaseLayer::createLoadingListener()
{
    engine::EventListenerTouchOneByOne* pListener = engine::EventListenerTouchOneByOne::create();
    pListener->setSwallowTouches(true);
    pListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onBaseLayerTouchBegan(t, e);
    };
    pListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        onBaseLayerTouchMoved(t, e);
    };
    pListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        onBaseLayerTouchEnded(t, e);
    };
    return pListener;
}

void GameBaseLayer::removeLoading()
{
    if (m_loadingLayer != nullptr) {
        m_loadingLayer->removeFromParentAndCleanup(true);
        m_loadingLayer = nullptr;
    }
    dropLoadingListener();
}

void GameBaseLayer::dropLoadingListener()
{
    if (m_loadingListener == nullptr) return;
    dispatcher()->removeEventListener(m_loadingListener);
    m_loadingListener = nullptr;
}

// True claims the touch, and with swallowing on it goes no further; the other two handlers have
// nothing left to do.
bool GameBaseLayer::onBaseLayerTouchBegan(engine::Touch*, engine::Event*) { return true; }
void GameBaseLayer::onBaseLayerTouchMoved(engine::Touch*, engine::Event*) {}
void GameBaseLayer::onBaseLayerTouchEnded(engine::Touch*, engine::Event*) {}

// Dialog queue

GameBaseDialogLayer* GameBaseLayer::showConfirmDialog(const char* text,
                                                      const TouchCallback& onConfirm,
                                                      const TouchCallback& onCancel)
{
    return queueDialog(GameConfirmDialog::create(text, onConfirm, onCancel));
}

GameBaseDialogLayer* GameBaseLayer::showAlarmDialog(const char* text,
                                                    const TouchCallback& onConfirm)
{
    return queueDialog(GameAlarmDialog::create(text, onConfirm));
}

GameBaseDialogLayer* GameBaseLayer::queueDialog(GameBaseDialogLayer* pDialog)
{
    if (pDialog != nullptr) pDialog->showDialog(this);
    return pDialog;
}

void GameBaseLayer::onShowDialog(GameBaseDialogLayer* dialog)
{
    // The pointer is stored without a reference; showDialog() retains the dialog right after this
    // call returns.
    m_dialogQueue.push_back(dialog);
    // With A and B queued on an idle screen, A is shown at once and B waits. A's exit then calls
    // onShowDialogDone(), which shows B, and B's exit finds the queue empty and clears the flag.
    if (!m_isShowingDialog) onShowDialogDone();
}

bool GameBaseLayer::passBackKeyToDialog()
{
    // A dialog that left together with its screen is still remembered as shown, but gets no key.
    if (m_pShownDialog == nullptr || !m_pShownDialog->isRunning()) return false;
    // Closing may drop the dialog's last reference while its handler still runs.
    engine::RefPtr<GameBaseDialogLayer> pDialog(m_pShownDialog);
    pDialog->onBackKey();
    // True even when the dialog ignored the key, so the screen does not act on it behind the
    // dialog.
    return true;
}

void GameBaseLayer::onShowDialogDone()
{
    m_pShownDialog = nullptr;
    if (m_dialogQueue.empty()) {
        TLOG_DEBUG("############### m_dialogQueue is empty");
        m_isShowingDialog = false;
        return;
    }
    TLOG_DEBUG("############ m_dialogQueue is not empty");
    GameBaseDialogLayer* pDialog = m_dialogQueue.front();
    m_dialogQueue.pop_front();
    addChild(pDialog);
    m_pShownDialog = pDialog;
    pDialog->onShowDialog();
    m_isShowingDialog = true;
}

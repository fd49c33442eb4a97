/*
 * Checks how the base layer shows dialogs one at a time and what happens to the waiting ones. A
 * dialog asked for while another is showing is created at once but gets no parent until the one
 * before it is removed. Several tests retain a dialog and later read its reference count: a count
 * of 1 means that the layer and its queue have let go, so the test's own release is the last.
 * Other tests take the screen off the stage, push a scene over it or never show it, since each of
 * these makes dialogs leave by a different path.
 */
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "Layer/Base/GameAlarmDialog.h"
#include "Layer/Base/GameBaseDialogLayer.h"
#include "Layer/Base/GameConfirmDialog.h"
#include "Layer/Base/GameLayerCreator.h"
#include "LayerFixture.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

// The node that the opening animation scales, a child of the dialog and not the dialog itself.
engine::Node* dialogRoot(engine::Node* pDialog) { return pDialog->findChild("ConfirmDialogLayer"); }

std::string dialogText(engine::Node* pDialog)
{
    return static_cast<engine::ui::Text*>(pDialog->findChild("Text_Msg"))->getString();
}

} // namespace

// Collects the names of tapped buttons in order, so a test can check which callback ran and how
// often.
class GameDialogQueueTest : public LayerFixture {
protected:
    // Records the phases each named button's callback sees.
    TouchCallback recorder(const std::string& name)
    {
        // The name is captured by value because the callback runs long after this call has
        // returned. It also holds the fixture's pointer, so it must not run once the test is over.
        return [this, name](engine::Ref*, TouchType eType) {
            if (eType == TouchType::ENDED) m_vecEnded.push_back(name);
        };
    }

    std::vector<std::string> m_vecEnded;
};

TEST_F(GameDialogQueueTest, SecondConfirmDialogWaitsAndEntersOnlyAfterTheFirstIsRemoved)
{
    GameBaseDialogLayer* pFirst = m_pLayer->showConfirmDialog("first", nullptr, nullptr);
    GameBaseDialogLayer* pSecond = m_pLayer->showConfirmDialog("second", nullptr, nullptr);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->getParent(), m_pLayer);
    EXPECT_EQ(pSecond->getParent(), nullptr);
    // A waiting dialog is already filled in; being shown only adds it to the layer.
    EXPECT_EQ(dialogText(pSecond), "second");

    // Waiting does not time out: after three seconds the second dialog is still without a parent.
    engine::EngineTestEnv::stepSeconds(3.0);
    EXPECT_EQ(pSecond->getParent(), nullptr);
    // Keeps the object alive past its own removal below, so that its reference count can still be
    // read.
    pSecond->retain();
    pFirst->removeFromParent();
    // No frame is stepped in between: removing the first dialog puts the next one on the layer
    // within the same call.
    EXPECT_EQ(pSecond->getParent(), m_pLayer);

    engine::Node* pRoot = dialogRoot(pSecond);
    // The opening animation starts at scale 0 at the window's centre. It is part way after 0.1
    // seconds and exactly 1 after 0.21, so it takes about 0.2 seconds.
    EXPECT_FLOAT_EQ(pRoot->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(pRoot->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(pRoot->getPositionY(), 360.0f);
    engine::EngineTestEnv::stepSeconds(0.1);
    EXPECT_GT(pRoot->getScale(), 0.2f);
    EXPECT_LT(pRoot->getScale(), 0.8f);
    engine::EngineTestEnv::stepSeconds(0.11);
    EXPECT_FLOAT_EQ(pRoot->getScale(), 1.0f);

    // Removed, the last dialog leaves the queue idle: a new one shows at once.
    pSecond->removeFromParent();
    EXPECT_EQ(pSecond->getReferenceCount(), 1);
    pSecond->release();
    GameBaseDialogLayer* pThird = m_pLayer->showConfirmDialog("third", nullptr, nullptr);
    EXPECT_EQ(pThird->getParent(), m_pLayer);
}

TEST_F(GameDialogQueueTest, ConfirmDialogButtonsReachTheirCallbacksOnlyOnRelease)
{
    struct Case {
        const char* button;
        const char* callback;
    };
    // The cancel and close buttons share the second callback, so three buttons lead to two names.
    const Case cases[] = {
        {"Btn_confirm", "confirm"}, {"btn_cancel", "cancel"}, {"btn_close", "cancel"}};
    GameBaseDialogLayer* pDialog =
        m_pLayer->showConfirmDialog("sure?", recorder("confirm"), recorder("cancel"));
    engine::EngineTestEnv::stepSeconds(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied before each tap, so the comparison also catches a callback that runs twice or a
        // second one that runs along with it.
        m_vecEnded.clear();
        tap(pDialog->findChild(c.button));
        EXPECT_EQ(m_vecEnded, std::vector<std::string>{c.callback});
    }
    // The dialog never closes itself.
    EXPECT_EQ(pDialog->getParent(), m_pLayer);
}

TEST_F(GameDialogQueueTest, ModalDialogKeepsTouchesFromTheScreenBelow)
{
    engine::ui::Button* pBelow = engine::ui::Button::create("common/btn_green.png");
    pBelow->setPosition(engine::Vec2(100, 100));
    pBelow->addTouchEventListener(recorder("below"));
    m_pLayer->addChild(pBelow);
    // The dialog has no callbacks of its own here, so an empty list can only mean that the button
    // below got no finished tap.
    m_pLayer->showConfirmDialog("sure?", nullptr, nullptr);
    engine::EngineTestEnv::stepSeconds(0.3);
    tap(pBelow);
    EXPECT_TRUE(m_vecEnded.empty());
}

TEST_F(GameDialogQueueTest, AlarmDialogShowsOneCentredButtonAndCloseRemovesIt)
{
    GameBaseDialogLayer* pAlarm = m_pLayer->showAlarmDialog("note", recorder("confirm"));
    // Queued behind the first alarm, to show later that closing that one brings up the next.
    GameBaseDialogLayer* pNext = m_pLayer->showAlarmDialog("next", nullptr);
    ASSERT_NE(pAlarm, nullptr);
    engine::EngineTestEnv::stepSeconds(0.3);
    EXPECT_FALSE(pAlarm->findChild("btn_cancel")->isVisible());
    // The x is relative to the button's parent, where 0 is the middle; with the cancel button
    // hidden, the remaining one stands centred.
    EXPECT_FLOAT_EQ(pAlarm->findChild("Btn_confirm")->getPositionX(), 0.0f);
    tap(pAlarm->findChild("Btn_confirm"));
    EXPECT_EQ(m_vecEnded, std::vector<std::string>{"confirm"});

    // The confirm button only ran its callback, while the close button removes the dialog itself.
    // After both taps the list holds one click sound.
    tap(pAlarm->findChild("btn_close"));
    EXPECT_EQ(m_pAudio->getPlayedPaths(engine::AudioEvent::Kind::EffectPlay),
              std::vector<std::string>{"sound/audio_button_click.m4a"});
    EXPECT_EQ(pNext->getParent(), m_pLayer);
    // The one child left is the next alarm, so the closed dialog is really gone.
    EXPECT_EQ(m_pLayer->getChildrenCount(), 1u);
}

TEST_F(GameDialogQueueTest, ClosingTheScreenReleasesWaitingDialogsAndToasts)
{
    GameBaseDialogLayer* pShown = m_pLayer->showConfirmDialog("shown", nullptr, nullptr);
    std::vector<GameBaseDialogLayer*> vecWaiting;
    for (const char* text : {"a", "b"}) {
        vecWaiting.push_back(m_pLayer->showConfirmDialog(text, nullptr, nullptr));
        // The test's own reference, without which the waiting dialogs would be destroyed with the
        // queue and could not be examined.
        vecWaiting.back()->retain();
    }
    m_pLayer->toast("now", GameBaseLayer::TOAST_INFO);
    m_pLayer->toast("later", GameBaseLayer::TOAST_INFO);
    m_pLayer->showLoading();
    // Taken while the overlay is up, so that the comparison further down shows its listener being
    // removed along with the screen.
    const std::size_t nListenersWithOverlay = listenerCount();
    engine::EngineTestEnv::step();

    // The scene may hold the last reference to the layer, so it is retained across the removal and
    // released once it is back in the scene.
    m_pLayer->retain();
    // Passing false leaves the layer's running actions in place. The toast under way needs them to
    // finish after the layer returns.
    m_pLayer->removeFromParentAndCleanup(false);
    for (GameBaseDialogLayer* pDialog : vecWaiting) {
        EXPECT_EQ(pDialog->getReferenceCount(), 1); // only ours is left
        EXPECT_EQ(pDialog->getParent(), nullptr);
        pDialog->release();
    }
    EXPECT_LT(listenerCount(), nListenersWithOverlay);

    // Back on screen, the toast under way finishes and the discarded one never comes.
    m_pScene->addChild(m_pLayer);
    m_pLayer->release();
    // Leaving the stage clears the waiting dialogs but not the shown one, which is still a child
    // of the layer.
    EXPECT_EQ(pShown->getParent(), m_pLayer);
    // Enough frames for the first toast to end and for a second to appear if it were still queued.
    // The inner loop checks nothing in frames without a strip.
    for (int nFrame = 0; nFrame < 600; ++nFrame) {
        for (engine::Node* pStrip : childrenAtZ(INT_MAX))
            ASSERT_EQ(static_cast<engine::Label*>(pStrip->getChildren().front())->getString(),
                      "now");
        engine::EngineTestEnv::step();
    }
    EXPECT_TRUE(childrenAtZ(INT_MAX).empty());
}

TEST_F(GameDialogQueueTest, DialogLeavingTwiceUnderAPushedSceneIsReleasedOnce)
{
    GameBaseDialogLayer* pDialog = m_pLayer->showConfirmDialog("shown", nullptr, nullptr);
    pDialog->retain();
    engine::EngineTestEnv::step();
    // Pushing a scene makes the dialog leave the stage although it keeps its parent, and popping
    // brings it back. The removal below is then its second exit.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    engine::EngineTestEnv::step();
    engine::Director::getInstance()->popScene();
    engine::EngineTestEnv::step();
    ASSERT_TRUE(pDialog->isRunning());
    pDialog->removeFromParent();
    // Had the layer released its hold at both exits, the count would have dropped below the test's
    // own reference.
    EXPECT_EQ(pDialog->getReferenceCount(), 1); // only ours is left
    pDialog->release();
}

TEST_F(GameDialogQueueTest, ScreenThatNeverReachedTheStageFreesItsQueues)
{
    // This layer is never added to a scene, so it gets no exit from the stage at which it could
    // clear its queues; its destruction has to do it.
    GameBaseLayer* pOffStage = GameLayerCreator<GameBaseLayer>::createLayer();
    GameBaseDialogLayer* pShown = pOffStage->showConfirmDialog("first", nullptr, nullptr);
    GameBaseDialogLayer* pWaiting = pOffStage->showConfirmDialog("waiting", nullptr, nullptr);
    // Both dialogs are held so that they outlive the layer and can be checked after it is gone.
    pShown->retain();
    pWaiting->retain();
    pOffStage->toast("never shown", GameBaseLayer::TOAST_INFO);
    pOffStage->toast("queued", GameBaseLayer::TOAST_INFO);
    engine::EngineTestEnv::step(); // the layer goes with the frame's auto-release
    EXPECT_EQ(pShown->getReferenceCount(), 1) << "the shown dialog never left a stage";
    EXPECT_EQ(pShown->getParent(), nullptr);
    EXPECT_EQ(pWaiting->getReferenceCount(), 1);
    pShown->release();
    pWaiting->release();
}

namespace {

// A screen that reads the queue, as the room does before it leaves.
class QueueReadingLayer : public GameBaseLayer {
public:
    using GameBaseLayer::getDialogQueue;
    using GameBaseLayer::isShowingDialog;
};

} // namespace

TEST_F(GameDialogQueueTest, APushedSceneLeavesTheShownDialogShowingAndScreensReadTheQueue)
{
    auto* pScreen = GameLayerCreator<QueueReadingLayer>::createLayer();
    m_pScene->addChild(pScreen);
    EXPECT_FALSE(pScreen->isShowingDialog());
    GameBaseDialogLayer* pFirst = pScreen->showConfirmDialog("first", nullptr, nullptr);
    EXPECT_TRUE(pScreen->isShowingDialog());
    // The dialog on screen is not part of the queue, which holds the waiting ones alone. A screen
    // therefore has to ask both questions to know whether anything is pending.
    EXPECT_TRUE(pScreen->getDialogQueue().empty());
    engine::EngineTestEnv::step();
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    engine::EngineTestEnv::step();
    engine::Director::getInstance()->popScene();
    engine::EngineTestEnv::step();

    ASSERT_EQ(pFirst->getParent(), pScreen);
    // The dialog left the stage under the pushed scene, but that must not count as closing, or the
    // next request would open on top of it.
    EXPECT_TRUE(pScreen->isShowingDialog());
    GameBaseDialogLayer* pSecond = pScreen->showConfirmDialog("second", nullptr, nullptr);
    EXPECT_EQ(pSecond->getParent(), nullptr) << "no dialog may open on top of the one showing";
    EXPECT_EQ(pScreen->getDialogQueue(), std::deque<GameBaseDialogLayer*>{pSecond});
    // Removal moves the waiting dialog from the queue to the screen in one step, so the queue is
    // empty while a dialog still shows. Removing that one as well ends the showing state.
    pFirst->removeFromParent();
    EXPECT_EQ(pSecond->getParent(), pScreen);
    EXPECT_TRUE(pScreen->getDialogQueue().empty());
    pSecond->removeFromParent();
    EXPECT_FALSE(pScreen->isShowingDialog());
}

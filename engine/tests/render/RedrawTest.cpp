// A frame is drawn only when something visible changed; an idle screen draws nothing and the
// loop knows how long it may sleep.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <thread>

#include "PixelTestSupport.h"
#include "engine/actions/IntervalActions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Window.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

namespace engine::testing {
namespace {

// Counts the frames the director really draws, as against the frames it steps through. The fixture
// puts a layer, a sprite, a label, a button and a loading bar in a 160 by 120 headless window and
// steps twice, which leaves one drawn frame as the starting count. The tests then make a change,
// step on and compare the count. Others ask how long the loop may sleep, check the rectangle
// redrawn inside a clip, and check that a function queued from another thread ends the scheduler's
// wait.
Director* director() { return Director::getInstance(); }
unsigned long long drawn() { return director()->getDrawnFrameCount(); }

// The members are public because the lambdas in kChanges, which stand outside the class, reach the
// nodes through a reference to the fixture.
class RedrawTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_pWindow = Window::create("test", 160, 120, true);
        ASSERT_NE(m_pWindow, nullptr);
        m_pWindow->attachToDirector();
        Scene* pScene = Scene::create();
        m_pLayer = LayerColor::create(Color4B(20, 120, 40, 255), 40, 40);
        m_pSprite = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test/redraw-red"));
        m_pLabel = Label::createWithSystemFont("12", "", 12);
        m_pButton = ui::Button::create();
        m_pBar = ui::LoadingBar::create();
        for (Node* pNode : {static_cast<Node*>(m_pLayer), static_cast<Node*>(m_pSprite),
                            static_cast<Node*>(m_pLabel), static_cast<Node*>(m_pButton),
                            static_cast<Node*>(m_pBar)})
            pScene->addChild(pNode);
        director()->runWithScene(pScene);
        // The first step draws the new scene and the second finds nothing to draw. The counts in
        // the tests below build on this.
        EngineTestEnv::step(2);
    }

    EngineTestEnv m_env;
    std::unique_ptr<Window> m_pWindow;
    LayerColor* m_pLayer = nullptr;
    Sprite* m_pSprite = nullptr;
    Label* m_pLabel = nullptr;
    ui::Button* m_pButton = nullptr;
    ui::LoadingBar* m_pBar = nullptr;
};

TEST_F(RedrawTest, AStillScreenDrawsOnceThenNothing)
{
    EXPECT_EQ(drawn(), 1u);
    // Setting what is already there is no change either.
    m_pLayer->setPosition(m_pLayer->getPosition());
    m_pLabel->setString("12");
    m_pSprite->setVisible(true);
    EngineTestEnv::step(30);
    EXPECT_EQ(drawn(), 1u);
    // The 2 steps of SetUp and the 30 here are all counted as frames, though only one was drawn.
    EXPECT_EQ(director()->getFrameCount(), 32u);
}

// One row of the table below. The change gets the fixture as an argument because the table is
// built before any test object exists.
struct ChangeCase {
    const char* pszName;
    std::function<void(RedrawTest&)> change;
};

class RedrawChangeTest : public RedrawTest, public ::testing::WithParamInterface<ChangeCase> {};

// SDL copies the event into its queue, so the address of the parameter is good enough.
void pushEvent(SDL_Event event) { SDL_PushEvent(&event); }

// Each row must cause one drawn frame within five steps, no more. That is why the action has a
// duration of 0: a longer one would draw a frame for each step of its movement.
const ChangeCase kChanges[] = {
    {"position", [](RedrawTest& t) { t.m_pLayer->setPosition(5, 6); }},
    {"scale", [](RedrawTest& t) { t.m_pLayer->setScale(2.0f); }},
    {"rotation", [](RedrawTest& t) { t.m_pLayer->setRotation(30.0f); }},
    {"opacity", [](RedrawTest& t) { t.m_pLayer->setOpacity(100); }},
    {"colour", [](RedrawTest& t) { t.m_pSprite->setColor(Color3B(1, 2, 3)); }},
    {"visibility", [](RedrawTest& t) { t.m_pSprite->setVisible(false); }},
    {"anchor", [](RedrawTest& t) { t.m_pLayer->setAnchorPoint(Vec2(0.5f, 0.5f)); }},
    {"z order", [](RedrawTest& t) { t.m_pLayer->setLocalZOrder(3); }},
    {"texture",
     [](RedrawTest& t) { t.m_pSprite->setTexture(solidTexture(8, 8, kBlue, "test/b")); }},
    {"flip", [](RedrawTest& t) { t.m_pSprite->setFlippedX(true); }},
    {"text", [](RedrawTest& t) { t.m_pLabel->setString("13"); }},
    {"text colour", [](RedrawTest& t) { t.m_pLabel->setTextColor(Color4B(9, 9, 9, 255)); }},
    {"child added", [](RedrawTest& t) { t.m_pLayer->addChild(Node::create()); }},
    {"child removed", [](RedrawTest& t) { t.m_pSprite->removeFromParent(); }},
    {"widget state", [](RedrawTest& t) { t.m_pButton->setBright(false); }},
    {"widget picture", [](RedrawTest& t) { t.m_pButton->loadTextureNormal(""); }},
    {"progress", [](RedrawTest& t) { t.m_pBar->setPercent(40.0f); }},
    {"action to its end",
     [](RedrawTest& t) { t.m_pLayer->runAction(MoveBy::create(0.0f, Vec2(3, 0))); }},
    {"timer that changes something",
     [](RedrawTest& t) {
         // 0.03 s is about two frames of 1/60 s, so the timer fires well within the five steps.
         // The frames spent waiting for it must not be drawn.
         t.m_pLayer->scheduleOnce([&t](float) { t.m_pLayer->setPositionX(9); }, 0.03f, "move");
     }},
    {"function queued from another thread",
     [](RedrawTest& t) {
         // The thread is joined at once, so the function is in the queue before the test steps. It
         // runs later, on the main thread, where the label may be changed.
         std::thread([&t] {
             director()->getScheduler()->performFunctionInMainThread(
                 [&t] { t.m_pLabel->setString("x"); });
         }).join();
     }},
    {"input event",
     [](RedrawTest&) {
         // The test adds no listener for the key: the event by itself has to bring a frame.
         SDL_Event event{};
         event.type = SDL_KEYDOWN;
         event.key.keysym.sym = SDLK_SPACE;
         pushEvent(event);
     }},
    {"window uncovered",
     [](RedrawTest&) {
         // Nothing in the scene changes here, but the window has to be shown its picture again.
         SDL_Event event{};
         event.type = SDL_WINDOWEVENT;
         event.window.event = SDL_WINDOWEVENT_EXPOSED;
         pushEvent(event);
     }},
    {"screen capture",
     [](RedrawTest&) { utils::captureScreen([](bool, const std::string&) {}, "r.png"); }},
};

TEST_P(RedrawChangeTest, EachChangeDrawsExactlyOneFrameAfterEvents)
{
    GetParam().change(*this);
    // Hands on the events that the input and window rows pushed into SDL's queue. For the other
    // rows it has nothing of theirs to deliver.
    m_pWindow->pollEvents();
    EngineTestEnv::step(5);
    // One frame from SetUp and one for the change, so four of the five steps drew nothing.
    EXPECT_EQ(drawn(), 2u) << GetParam().pszName;
}

// The last argument makes a test name from each row's text. Test names may hold only letters,
// digits and underscores, so "z order" becomes "z_order". Two rows must not end up with the same
// name.
INSTANTIATE_TEST_SUITE_P(Changes, RedrawChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                             std::string strName = info.param.pszName;
                             for (char& c : strName)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return strName;
                         });

TEST_F(RedrawTest, ARunningActionDrawsEveryFrameUntilItEnds)
{
    // 6 frames of movement at 1/60 s.
    m_pLayer->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    EngineTestEnv::step(20);
    // One frame from SetUp and six of movement. The other 14 of the 20 steps come after the
    // action's end and draw nothing.
    EXPECT_EQ(drawn(), 1u + 6u);
}

TEST_F(RedrawTest, ATimerThatChangesNothingDrawsNothing)
{
    int nTicks = 0;
    m_pLayer->schedule([&](float) { ++nTicks; }, 0.05f, "count");
    EngineTestEnv::step(30);
    // 30 steps are 0.5 s, room for 10 ticks of 0.05 s. One fewer is allowed, as the count starts
    // only with the timer's first frame.
    EXPECT_GE(nTicks, 9);
    EXPECT_EQ(drawn(), 1u);
}

TEST_F(RedrawTest, TheLoopMaySleepUntilTheNextTimerOnly)
{
    // With no timer, action or redraw pending there is nothing to wake for, so the time is
    // infinite.
    EXPECT_TRUE(std::isinf(director()->getTimeUntilWork()));
    m_pLayer->scheduleOnce([](float) {}, 2.0f, "later");
    EngineTestEnv::step(); // the timer's first frame counts from here
    EXPECT_NEAR(director()->getTimeUntilWork(), 2.0 - 1.0 / 60.0, 1e-3);
    m_pLayer->pause();
    EXPECT_TRUE(std::isinf(director()->getTimeUntilWork())) << "a paused timer never comes";
    m_pLayer->resume();
    struct Case {
        const char* pszWhat;
        std::function<void()> start;
        std::function<void()> stop;
    };
    // Each start gives the loop work for the very next frame, so it may not sleep at all, even
    // when nothing visible changes, as with DelayTime. Each stop ends that work again, by taking
    // it back or by letting a frame do it.
    const Case cases[] = {
        {"an action", [&] { m_pLayer->runAction(DelayTime::create(1.0f)); },
         [&] { m_pLayer->stopAllActions(); }},
        {"a per-frame update", [&] { m_pLayer->scheduleUpdate(); },
         [&] { m_pLayer->unscheduleUpdate(); }},
        {"a queued function",
         [&] { director()->getScheduler()->performFunctionInMainThread([] {}); },
         [] { EngineTestEnv::step(); }},
        {"a redraw", [&] { m_pLayer->setPositionY(77); }, [] { EngineTestEnv::step(); }},
    };
    for (const Case& c : cases) {
        c.start();
        EXPECT_EQ(director()->getTimeUntilWork(), 0.0) << c.pszWhat;
        c.stop();
        // What remains is the "later" timer. Three steps at most have passed since it was set, so
        // about 2 - 3/60 = 1.95 s are left.
        EXPECT_GT(director()->getTimeUntilWork(), 1.0) << c.pszWhat;
    }
}

// A marquee: text moving inside a clipped band over a picture.
TEST_F(RedrawTest, AChangeInsideAClipRedrawsThatPartOnlyWithTheSamePixels)
{
    Node* pStencil = Node::create();
    pStencil->setContentSize(Size(60, 20));
    ClippingNode* pBand = ClippingNode::create(pStencil);
    pBand->setPosition(50, 70);
    Sprite* pText = Sprite::createWithTexture(solidTexture(30, 10, kBlue, "test/redraw-text"));
    pText->setPosition(10, 10);
    pBand->addChild(pText);
    m_pLayer->setContentSize(Size(160, 120)); // the background under everything
    director()->getRunningScene()->addChild(pBand);
    // Draws the band and the enlarged background first, so their own arrival is not part of the
    // area checked below.
    EngineTestEnv::step();
    // The text goes from (10, 10) to (50, 13) in six frames; the eight steps below take it to rest
    // there.
    pText->runAction(MoveBy::create(0.1f, Vec2(40, 3)));
    EngineTestEnv::step(8);
    pText->setPositionY(4);
    EngineTestEnv::step();
    // The text's old and new place inside the band, a pixel wider for edges.
    const std::vector<Rect>& vecAreas = director()->getDamageTracker()->getLastRects();
    ASSERT_EQ(vecAreas.size(), 1u);
    // In scene units the text's centre is at x 50 + 50 = 100, so it spans 85 to 115, cut to 110 by
    // the band's right edge. Its height spans 78 to 88 before and 69 to 79 after, cut to 70 by the
    // band's lower edge. Together that is 85 to 110 by 70 to 88, and one pixel more on each side
    // gives 84 to 111 by 69 to 89, or 27 by 20.
    EXPECT_EQ(vecAreas[0], Rect(84, 69, 27, 20));
    Image* pShown = m_pWindow->getRenderer()->readPixels();
    std::unique_ptr<Renderer> pFresh = Renderer::createOffscreen(160, 120);
    pFresh->drawScene(director()->getRunningScene());
    Image* pWhole = pFresh->readPixels();
    ASSERT_TRUE(pShown && pWhole);
    int nDiffering = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            nDiffering += pShown->getPixel(x, y) != pWhole->getPixel(x, y);
    EXPECT_EQ(nDiffering, 0);
}

TEST(SchedulerWakeTest, AFunctionQueuedFromAnotherThreadEndsTheWait)
{
    EngineTestEnv env;
    Scheduler* pScheduler = Director::getInstance()->getScheduler();
    int nWakes = 0;
    pScheduler->setWakeHandler([&] { ++nWakes; });
    std::thread other([pScheduler] {
        pScheduler->performFunctionInMainThread([] {});
        pScheduler->performFunctionInMainThread([] {});
    });
    // Without the wake-up this waits the full minute.
    const auto start = std::chrono::steady_clock::now();
    // The other thread may queue its functions before or after this wait begins. The wait has to
    // end in both cases.
    pScheduler->waitForQueuedFunction(60.0);
    other.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // Both functions fall into one batch, since no frame runs here to take the first before the
    // second is queued. The join above makes the count final before it is read.
    EXPECT_EQ(nWakes, 1) << "one wake-up per batch the main thread takes at once";
    // The handler refers to the local nWakes, so it must be gone before the test returns.
    pScheduler->setWakeHandler(nullptr);
}

} // namespace
} // namespace engine::testing

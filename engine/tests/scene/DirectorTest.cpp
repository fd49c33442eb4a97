/*
 * Checks how the director switches scenes, counts time and frames, and maps window pixels to
 * design units. Named scenes append their enter, exit and cleanup steps to one global list, so a
 * test can compare a whole sequence at once. A test makes a request on the director, steps the
 * test environment by a frame where the change needs one, and then looks at the result. The
 * resolution cases run one body over a table of window sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

// Shared by the scenes and the tests. A global outlives the fixture, so SetUp empties it before
// each test.
std::vector<std::string> g_vecCalls;

class NamedScene : public Scene {
public:
    static NamedScene* create(const std::string& strName)
    {
        NamedScene* pScene = createAutoreleased<NamedScene>();
        pScene->setName(strName);
        return pScene;
    }
    void onEnter() override
    {
        // Recorded before the base call, so a scene's own entry stands ahead of whatever the base
        // step sets off.
        g_vecCalls.push_back("enter " + getName());
        Scene::onEnter();
    }
    void onExit() override
    {
        g_vecCalls.push_back("exit " + getName());
        Scene::onExit();
    }
    void cleanup() override
    {
        g_vecCalls.push_back("cleanup " + getName());
        Scene::cleanup();
    }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { g_vecCalls.clear(); }
    Director* director() { return Director::getInstance(); }
    EngineTestEnv m_env;
};

TEST_F(DirectorTest, SceneChangesApplyAtTheNextFrame)
{
    director()->runWithScene(NamedScene::create("login"));
    // With no scene running yet, the first one becomes current at once, without a step.
    EXPECT_EQ(director()->getRunningScene()->getName(), "login");

    director()->replaceScene(NamedScene::create("hall"));
    // The replacement is only requested so far; the old scene stays current until the step below.
    EXPECT_EQ(director()->getRunningScene()->getName(), "login");
    EngineTestEnv::step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "hall");

    // A push keeps the hall on the stack. The list below therefore has "exit hall" without
    // "cleanup hall", and "enter hall" a second time after the pop, whereas the popped shop gets
    // both exit and cleanup.
    director()->pushScene(NamedScene::create("shop"));
    EngineTestEnv::step();
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    director()->popScene();
    EngineTestEnv::step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "hall");

    EXPECT_EQ(g_vecCalls,
              (std::vector<std::string>{"enter login", "exit login", "cleanup login", "enter hall",
                                        "exit hall", "enter shop", "exit shop", "cleanup shop",
                                        "enter hall"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneIsIgnored)
{
    director()->runWithScene(NamedScene::create("only"));
    // With one scene on the stack the pop has no effect, even after the frame in which it would
    // have applied.
    director()->popScene();
    EngineTestEnv::step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "only");
}

TEST_F(DirectorTest, SteppingAdvancesExactVirtualTime)
{
    Director::getInstance()->setStepping(0.1);
    // 25 steps of 0.1 s give 2.5 s. The total is compared with a tolerance because 0.1 has no
    // exact binary form and a sum of it may drift.
    EngineTestEnv::step(25);
    EXPECT_NEAR(director()->getTotalTime(), 2.5, 1e-9);
    EXPECT_EQ(director()->getFrameCount(), 25u);
    EXPECT_DOUBLE_EQ(director()->getDeltaTime(), 0.1);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndRestartsWithoutAJump)
{
    director()->stopAnimation();
    EngineTestEnv::step(10);
    // Steps asked for while stopped add nothing to the frame count, so the single step after the
    // restart is frame 1 and not frame 11.
    EXPECT_EQ(director()->getFrameCount(), 0u);
    director()->startAnimation();
    EngineTestEnv::step(1);
    EXPECT_EQ(director()->getFrameCount(), 1u);
}

TEST_F(DirectorTest, FrameDrawerRunsAfterTheUpdatesThatChangedSomething)
{
    Scene* pScene = Scene::create();
    director()->runWithScene(pScene);
    std::vector<std::string> vecOrder;
    // Both callbacks hold references to locals of this body, so they are valid only for frames
    // stepped before it returns.
    pScene->schedule(
        [&](float) {
            vecOrder.push_back("update");
            pScene->setPositionX(pScene->getPositionX() + 1.0f);
        },
        "tick");
    director()->setFrameDrawer([&](Scene* pDrawn) {
        EXPECT_EQ(pDrawn, pScene);
        vecOrder.push_back("draw");
    });
    EngineTestEnv::step(2);
    // The two kinds of entry alternate within each frame, so a draw sees the position that the
    // update of the same frame has set.
    EXPECT_EQ(vecOrder, (std::vector<std::string>{"update", "draw", "update", "draw"}));
}

// A window size in pixels, with the visible area in design units and the pixels per design unit
// expected for it.
struct ResolutionCase {
    Size window;
    Size visible;
    float fScale;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ResolutionCase. A failing case then prints as, say, 640x360.
void PrintTo(const ResolutionCase& c, std::ostream* pOut)
{
    *pOut << c.window.width << "x" << c.window.height;
}

class DesignResolutionTest : public DirectorTest,
                             public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DesignResolutionTest, DesignWidthFillsTheWindowWidth)
{
    director()->setWinSize(GetParam().window);
    director()->setDesignResolution(1280.0f, 720.0f);
    EXPECT_EQ(director()->getVisibleSize(), GetParam().visible);
    EXPECT_EQ(director()->getWinSize(), GetParam().visible);
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(director()->getContentScale(), GetParam().fScale);
}

// The width alone sets the scale, and the height follows from it. 1280x960 keeps 1.0 and shows 960
// units of height instead of the 720 asked for; 2560x1080 gets 2560 / 1280 = 2.0 and shows 1080 /
// 2.0 = 540.
INSTANTIATE_TEST_SUITE_P(Cases, DesignResolutionTest,
                         ::testing::Values(ResolutionCase{{1280, 720}, {1280, 720}, 1.0f},
                                           ResolutionCase{{640, 360}, {1280, 720}, 0.5f},
                                           ResolutionCase{{1280, 960}, {1280, 960}, 1.0f},
                                           ResolutionCase{{2560, 1080}, {1280, 540}, 2.0f}));

TEST_F(DirectorTest, WindowPixelsConvertToDesignUnitsYUp)
{
    director()->setWinSize(Size(640.0f, 360.0f));
    director()->setDesignResolution(1280.0f, 720.0f);
    // Window y runs down from the top, design y up from the bottom. The scale is 640 / 1280 = 0.5,
    // so pixel (320, 360) lies 320 / 0.5 = 640 across and (360 - 360) / 0.5 = 0 up.
    EXPECT_EQ(director()->convertToDesign(Vec2(0.0f, 0.0f)), Vec2(0.0f, 720.0f));
    EXPECT_EQ(director()->convertToDesign(Vec2(320.0f, 360.0f)), Vec2(640.0f, 0.0f));
}

TEST_F(DirectorTest, FullWindowLayersFollowTheDesignArea)
{
    director()->setWinSize(Size(2560.0f, 1080.0f));
    director()->setDesignResolution(1280.0f, 720.0f);
    // No size is passed, so the layer takes the visible area, whose height is 1080 / 2 = 540 and
    // not the design height of 720.
    EXPECT_EQ(LayerColor::create(Color4B(0, 0, 0, 153))->getContentSize(), Size(1280.0f, 540.0f));
}

TEST_F(DirectorTest, ResetEndsEveryScene)
{
    director()->runWithScene(NamedScene::create("a"));
    director()->pushScene(NamedScene::create("b"));
    // Lets the push take effect, so that b is running and a waits below it.
    EngineTestEnv::step();
    g_vecCalls.clear();
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // The running scene ends first. The one below already exited when b was pushed, so it gets its
    // cleanup without a second exit.
    EXPECT_EQ(g_vecCalls, (std::vector<std::string>{"exit b", "cleanup b", "cleanup a"}));
}

} // namespace

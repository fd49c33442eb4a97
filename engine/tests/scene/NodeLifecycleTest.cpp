/*
 * Follows a node through entering, leaving and cleanup, and checks what becomes of its timers and
 * actions at each stage. The fixture runs a scene and builds a layer with one child but leaves the
 * layer outside the scene, so each test decides when the pair enters. Recording nodes append their
 * steps to a global list that shows the order across the subtree. Tests that step frames while the
 * layer has no parent hold their own reference to it meanwhile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

std::vector<std::string> g_vecCalls;

// Records every life-cycle step it goes through.
class Recorder : public Layer {
public:
    static Recorder* create(const std::string& strName)
    {
        Recorder* pNode = createAutoreleased<Recorder>();
        pNode->setName(strName);
        return pNode;
    }
    void onEnter() override
    {
        // Noted before the base call, which passes the step on to the children; this is why a
        // parent stands before its child in the list.
        g_vecCalls.push_back("enter " + getName());
        Layer::onEnter();
    }
    void onExit() override
    {
        g_vecCalls.push_back("exit " + getName());
        Layer::onExit();
    }
    void cleanup() override
    {
        g_vecCalls.push_back("cleanup " + getName());
        Layer::cleanup();
    }
};

class NodeLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_vecCalls.clear();
        m_pScene = Scene::create();
        // The scene runs from here on, so a layer added later enters during addChild itself and
        // needs no frame step.
        Director::getInstance()->runWithScene(m_pScene);
        m_pLayer = Recorder::create("layer");
        m_pLayer->addChild(Recorder::create("child"));
    }

    EngineTestEnv m_env;
    Scene* m_pScene = nullptr;
    Recorder* m_pLayer = nullptr;
};

TEST_F(NodeLifecycleTest, EnterAndExitReachTheWholeSubtree)
{
    m_pScene->addChild(m_pLayer);
    EXPECT_TRUE(m_pLayer->isRunning());
    EXPECT_TRUE(m_pLayer->getChildByName("child")->isRunning());
    EXPECT_EQ(g_vecCalls, (std::vector<std::string>{"enter layer", "enter child"}));
}

// Whether the removal asks for cleanup, and the steps expected in the list afterwards.
struct RemovalCase {
    bool bCleanup;
    std::vector<std::string> vecCalls;
};

void PrintTo(const RemovalCase& c, std::ostream* pOut)
{
    *pOut << (c.bCleanup ? "with cleanup" : "without cleanup");
}

class NodeRemovalTest : public NodeLifecycleTest,
                        public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(NodeRemovalTest, RemovalRunsExitThenCleanupWhenAsked)
{
    m_pScene->addChild(m_pLayer);
    // Drops the enter steps that addChild has just recorded, so that the comparison covers the
    // removal alone.
    g_vecCalls.clear();
    m_pLayer->removeFromParentAndCleanup(GetParam().bCleanup);
    EXPECT_EQ(g_vecCalls, GetParam().vecCalls);
    EXPECT_FALSE(m_pLayer->isRunning());
}

// Without cleanup only the exit steps run. With it, the whole subtree exits before the first
// cleanup starts, and both passes go from parent to child.
INSTANTIATE_TEST_SUITE_P(Cases, NodeRemovalTest,
                         ::testing::Values(RemovalCase{false, {"exit layer", "exit child"}},
                                           RemovalCase{true,
                                                       {"exit layer", "exit child", "cleanup layer",
                                                        "cleanup child"}}));

TEST_F(NodeLifecycleTest, RemovalWithoutCleanupPausesAndReAddingResumes)
{
    m_pScene->addChild(m_pLayer);
    int nTicks = 0;
    m_pLayer->schedule([&](float) { ++nTicks; }, "tick");
    m_pLayer->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    // The action covers 60 units in 1 s, so 30 steps at the default of 1/60 s bring x to 30.
    EngineTestEnv::step(30);
    // The removal ends the scene's hold on the layer, so this reference keeps it alive through the
    // 30 frames outside.
    m_pLayer->retain();
    m_pLayer->removeFromParentAndCleanup(false);
    EngineTestEnv::step(30);
    EXPECT_EQ(nTicks, 30);
    EXPECT_FLOAT_EQ(m_pLayer->getPositionX(), 30.0f);

    m_pScene->addChild(m_pLayer);
    m_pLayer->release();
    EngineTestEnv::step(30);
    // The same timer and action carry on from where they stood: ticks go from 30 to 60 and x from
    // 30 to 60, as if the frames outside the scene had not passed.
    EXPECT_EQ(nTicks, 60);
    EXPECT_FLOAT_EQ(m_pLayer->getPositionX(), 60.0f);
}

TEST_F(NodeLifecycleTest, CleanupStopsActionsAndTimersOfTheSubtree)
{
    m_pScene->addChild(m_pLayer);
    Node* pChild = m_pLayer->getChildByName("child");
    int nCalls = 0;
    // This timer and the action below both fall due after 0.5 s, well inside the 60 frames (1 s)
    // stepped at the end. A count of 0 after the layer has entered again shows that cleanup
    // dropped them and did not merely pause them.
    pChild->scheduleOnce([&](float) { ++nCalls; }, 0.5f, "once");
    pChild->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++nCalls; })));
    // Holding the layer also keeps the child, which stays attached to it, so pChild can still be
    // asked after the removal.
    m_pLayer->retain();
    m_pLayer->removeFromParentAndCleanup(true);
    EXPECT_EQ(pChild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(pChild->isScheduled("once"));

    m_pScene->addChild(m_pLayer);
    m_pLayer->release();
    EngineTestEnv::step(60);
    EXPECT_EQ(nCalls, 0);
}

TEST_F(NodeLifecycleTest, ActionsAndTimersOfANodeOffScreenWaitUntilItEnters)
{
    int nFired = 0;
    m_pLayer->scheduleOnce([&](float) { ++nFired; }, 0.1f, "once");
    m_pLayer->runAction(MoveTo::create(0.5f, Vec2(10.0f, 10.0f)));
    // No parent holds the layer yet, so the reference is taken before any frame is stepped.
    m_pLayer->retain();
    // 60 frames are 1 s, longer than both the 0.1 s delay and the 0.5 s move, so time spent off
    // screen does not count for either.
    EngineTestEnv::step(60);
    EXPECT_EQ(nFired, 0);
    EXPECT_EQ(m_pLayer->getPosition(), Vec2::ZERO);
    m_pScene->addChild(m_pLayer);
    m_pLayer->release();
    // 30 frames are 0.5 s, just the length of the move, which therefore ends on its target.
    EngineTestEnv::step(30);
    EXPECT_EQ(nFired, 1);
    EXPECT_EQ(m_pLayer->getPosition(), Vec2(10.0f, 10.0f));
}

TEST_F(NodeLifecycleTest, ExitStepMayAddASiblingSafely)
{
    // The dialog queue adds the next dialog from the closing one's exit step.
    struct Chaining : Layer {
        void onExit() override
        {
            Layer::onExit();
            // The parent is still set while onExit runs, even after the base call. The new sibling
            // thus joins the parent's children while that parent is in the middle of removing this
            // node.
            if (getParent() != nullptr) {
                getParent()->addChild(Recorder::create("next"));
            }
        }
    };
    auto* pChaining = new Chaining();
    m_pScene->addChild(pChaining);
    // The scene took its own reference in addChild, so dropping the one from new leaves the scene
    // as the owner. The removal below may then destroy the node, and the checks after it go
    // through the scene.
    pChaining->release();
    pChaining->removeFromParent();
    Node* pNext = m_pScene->getChildByName("next");
    ASSERT_NE(pNext, nullptr);
    EXPECT_TRUE(pNext->isRunning());
}

} // namespace

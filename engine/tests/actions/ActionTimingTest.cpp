/*
 * Checks when actions start, end and call back, and what happens when they are stopped or their
 * node is removed part way. The tests queue actions on one node in a running scene and advance a
 * simulated clock, by default at 60 frames per second, so 30 steps are half a second. Checks often
 * sit on both sides of a boundary, one frame before and on it, to catch an action that ends early
 * or late. Callbacks record into locals of the test, which stay alive while the frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

class ActionTimingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scene* pScene = Scene::create();
        Director::getInstance()->runWithScene(pScene);
        pScene->addChild(m_pNode);
    }
    // Simulated time in seconds, compared with absolute values such as 2.0, so it has to count
    // from the start of the test.
    static double now() { return Director::getInstance()->getTotalTime(); }

    // Declared before the node so that the environment exists when Node::create() runs.
    EngineTestEnv m_env;
    Node* m_pNode = Node::create();
};

TEST_F(ActionTimingTest, ToastSequenceEndsAtExactlyTwoSeconds)
{
    m_pNode->setPosition(0.0f, 720.0f);
    std::vector<double> vecCalls;
    // 0.5 + 1.0 + 0.5 s are 120 frames, checked after 30, 90, 119 and 120. The trailing nullptr is
    // the explicit end mark of the argument list; other tests leave it out, and both forms have to
    // work.
    m_pNode->runAction(
        Sequence::create(MoveBy::create(0.5f, Vec2(0.0f, -40.0f)), DelayTime::create(1.0f),
                         MoveBy::create(0.5f, Vec2(0.0f, 40.0f)),
                         CallFunc::create([&] { vecCalls.push_back(now()); }), nullptr));
    EngineTestEnv::step(30);
    EXPECT_EQ(m_pNode->getPosition(), Vec2(0.0f, 680.0f)) << "slid in at 0.5 s";
    EngineTestEnv::step(60);
    EXPECT_EQ(m_pNode->getPosition(), Vec2(0.0f, 680.0f)) << "still shown at 1.5 s";
    EngineTestEnv::step(29);
    EXPECT_TRUE(vecCalls.empty()) << "not called before 2.0 s";
    EngineTestEnv::step(1);
    ASSERT_EQ(vecCalls.size(), 1u);
    EXPECT_NEAR(vecCalls[0], 2.0, 1e-9);
    EXPECT_EQ(m_pNode->getPosition(), Vec2(0.0f, 720.0f));
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, QueuedToastsFollowEachOtherWithoutOverlap)
{
    // The end of each sequence starts the next one, as the toast queue does.
    std::vector<double> vecStarts;
    // A std::function rather than auto, because the lambda has to name itself. It records its
    // start before testing the count, so the third call, at 4 s in frame 240, starts nothing more.
    std::function<void()> startNext = [&] {
        vecStarts.push_back(now());
        if (vecStarts.size() < 3) {
            m_pNode->runAction(
                Sequence::create(DelayTime::create(2.0f), CallFunc::create(startNext)));
        }
    };
    startNext();
    EngineTestEnv::step(240);
    EXPECT_EQ(vecStarts.size(), 3u);
    EXPECT_NEAR(vecStarts[1], 2.0, 1e-9);
    EXPECT_NEAR(vecStarts[2], 4.0, 1e-9);
}

// An action and the frame in which it has to end.
struct DurationCase {
    const char* pszLabel;
    std::function<FiniteTimeAction*()> make;
    int nFramesToEnd; // at 60 frames per second
};

void PrintTo(const DurationCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class ActionDurationTest : public ActionTimingTest,
                           public ::testing::WithParamInterface<DurationCase> {};

TEST_P(ActionDurationTest, EndsInTheFrameThatReachesItsDuration)
{
    m_pNode->runAction(GetParam().make());
    // One frame short of the end the action must still be running. For an instant this means zero
    // steps, which shows that runAction() itself does not finish it.
    EngineTestEnv::step(GetParam().nFramesToEnd - 1);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 1u);
    EngineTestEnv::step(1);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
}

// Frames are seconds times 60: 0.7 s gives 42, a spawn lasts as long as its longest part (0.5 s,
// 30) and three rounds of 0.25 s give 45. Instants take no time but still need one frame to run.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionDurationTest,
    ::testing::Values(
        DurationCase{"move 0.7 s", [] { return MoveTo::create(0.7f, Vec2(1, 1)); }, 42},
        DurationCase{"spawn of 0.2 s and 0.5 s",
                     [] { return Spawn::create(FadeOut::create(0.2f), DelayTime::create(0.5f)); },
                     30},
        DurationCase{"repeat 3 x 0.25 s",
                     [] { return Repeat::create(RotateBy::create(0.25f, 90.0f), 3); }, 45},
        DurationCase{"instant call", [] { return CallFunc::create(nullptr); }, 1},
        DurationCase{"sequence of instants",
                     [] { return Sequence::create(Show::create(), Hide::create()); }, 1}));

TEST_F(ActionTimingTest, RepeatedSpinEndsExactlyOnItsAngle)
{
    m_pNode->runAction(Repeat::create(RotateBy::create(1.5f, 360.0f), 4));
    // Four rounds of 1.5 s are 90 frames each. The angle adds up to 4 x 360 = 1440 without
    // wrapping, and rounding errors must not pile up from round to round.
    EngineTestEnv::step(90 * 4);
    EXPECT_FLOAT_EQ(m_pNode->getRotation(), 1440.0f);
}

TEST_F(ActionTimingTest, RepeatForeverCarriesLeftoverTime)
{
    // Frames of 0.4 s do not divide the 1 s round: it ends within the third frame, at 1.2 s, and
    // the 0.2 s left over has to count for the next round. If it were lost, each round would take
    // three frames and ten frames would give 3 calls instead of 4.
    Director::getInstance()->setStepping(0.4);
    int nCalls = 0;
    m_pNode->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { ++nCalls; }))));
    EngineTestEnv::step(10); // 4 s
    EXPECT_EQ(nCalls, 4);
}

// A round of zero length uses up no time, so repeating it until the frame's time is spent would
// not end; one round per frame is expected.
TEST_F(ActionTimingTest, RepeatForeverOfAnInstantRunsOncePerFrame)
{
    int nCalls = 0;
    m_pNode->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++nCalls; }))));
    EngineTestEnv::step(5);
    EXPECT_EQ(nCalls, 5);
}

TEST_F(ActionTimingTest, StopByTagLeavesOtherActions)
{
    Action* pMove = MoveBy::create(1.0f, Vec2(10.0f, 0.0f));
    pMove->setTag(3);
    m_pNode->runAction(pMove);
    m_pNode->runAction(FadeOut::create(1.0f));
    EXPECT_EQ(m_pNode->getActionByTag(3), pMove);
    // Stopped before the first frame, so the node must not have moved at all, while the untagged
    // fade runs its full 60 frames.
    m_pNode->stopActionByTag(3);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 1u);
    EngineTestEnv::step(60);
    EXPECT_EQ(m_pNode->getPositionX(), 0.0f);
    EXPECT_EQ(m_pNode->getOpacity(), 0);
}

// The callback stops the very sequence that is calling it, and the fade beside it, while actions
// are being stepped. The move behind it must not begin, even though 120 frames would leave it time
// to finish.
TEST_F(ActionTimingTest, CallbackMayStopEveryActionOfItsNode)
{
    m_pNode->runAction(FadeOut::create(1.0f));
    m_pNode->runAction(Sequence::create(DelayTime::create(0.1f),
                                        CallFunc::create([this] { m_pNode->stopAllActions(); }),
                                        MoveBy::create(1.0f, Vec2(50.0f, 0.0f))));
    EngineTestEnv::step(120);
    EXPECT_EQ(m_pNode->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_pNode->getPositionX(), 0.0f);
}

TEST_F(ActionTimingTest, StepsDueWithARemovalStillRunButLaterOnesDoNot)
{
    // The toast's end: remove the strip with cleanup, then free its message and start the next.
    EngineTestEnv::step(); // the parent now holds the node's only reference
    std::vector<std::string> vecSteps;
    // Fetched beforehand because removal drops the last reference to the node; m_pNode must not be
    // used after that.
    Node* pParent = m_pNode->getParent();
    // The second callback is due at the same 0.5 s as the removal and still runs. The third lies
    // 0.1 s later and is cancelled by the cleanup.
    m_pNode->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFuncN::create([&](Node* pNode) {
            pNode->removeFromParentAndCleanup(true);
            vecSteps.push_back("removed");
        }),
        CallFunc::create([&] { vecSteps.push_back("same moment"); }), DelayTime::create(0.1f),
        CallFunc::create([&] { vecSteps.push_back("later"); })));
    EngineTestEnv::step(60);
    EXPECT_EQ(pParent->getChildrenCount(), 0u);
    EXPECT_EQ(vecSteps, (std::vector<std::string>{"removed", "same moment"}));
}

TEST_F(ActionTimingTest, RemoveSelfEndsTheSequence)
{
    bool bAfter = false;
    // Keeps the node alive after it leaves its parent, so that getParent() can be asked below; the
    // release() at the end balances it.
    m_pNode->retain();
    m_pNode->runAction(Sequence::create(RemoveSelf::create(), DelayTime::create(0.1f),
                                        CallFunc::create([&] { bAfter = true; })));
    EngineTestEnv::step(60);
    EXPECT_EQ(m_pNode->getParent(), nullptr);
    EXPECT_FALSE(bAfter);
    m_pNode->release();
}

TEST_F(ActionTimingTest, CallFuncNGetsItsNodeAndInstantsApplyTheirState)
{
    Node* pSeen = nullptr;
    m_pNode->runAction(Sequence::create(Place::create(Vec2(5.0f, 6.0f)), Hide::create(),
                                        CallFuncN::create([&](Node* pNode) { pSeen = pNode; })));
    // One frame is enough for all three instants, which run in order.
    EngineTestEnv::step();
    EXPECT_EQ(pSeen, m_pNode);
    EXPECT_EQ(m_pNode->getPosition(), Vec2(5.0f, 6.0f));
    EXPECT_FALSE(m_pNode->isVisible());
}

// Factories report unusable input by returning null, and runAction() passes a null action back as
// null, so a failed create shows up in its result and not as a crash.
TEST_F(ActionTimingTest, CreateFailsForEmptyOrNullInput)
{
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::createWithVector({}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(m_pNode->runAction(nullptr), nullptr);
}

} // namespace

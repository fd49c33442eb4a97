/*
 * Checks the path and the end state of interval actions: easings, splines, and scale, rotate, fade
 * and tint. Tests run an action on one node in a live scene, advance a simulated clock by a fixed
 * number of frames and compare the node's properties; the spline bend test instead asks for curve
 * points directly. With frames of 0.01 s, 100 steps make one second, so durations fall on whole
 * frames. End values are mostly compared exactly, which requires an action to land on its target
 * rather than near it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/CardinalSplineTo.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

// Puts one node into a running scene for each test. m_env is declared before m_pNode because
// members are initialised in that order, and the engine environment has to exist when the node is
// created; it is also destroyed last.
class ActionShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scene* pScene = Scene::create();
        Director::getInstance()->runWithScene(pScene);
        pScene->addChild(m_pNode);
    }

    EngineTestEnv m_env{0.01};
    Node* m_pNode = Node::create();
};

// One easing to test; wrap puts it around the plain move it is given.
struct EaseCase {
    const char* pszLabel;
    bool bSlowStart; // behind the linear path halfway
    std::function<ActionInterval*(ActionInterval*)> wrap;
};

// GoogleTest finds this by argument type and prints the label for a failing case instead of the
// raw bytes.
void PrintTo(const EaseCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class EaseTest : public ActionShapeTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTest, KeepsStartAndEndPoints)
{
    m_pNode->setPosition(10.0f, 20.0f);
    m_pNode->runAction(GetParam().wrap(MoveTo::create(1.0f, Vec2(110.0f, -80.0f))));
    EngineTestEnv::step(50);
    // A linear move from 10 to 110 would be at 60 after half the time. Being below that means a
    // slow start, and the comparison has to match the flag, so the easings that start fast must be
    // at 60 or beyond.
    EXPECT_EQ(m_pNode->getPositionX() < 60.0f, GetParam().bSlowStart) << m_pNode->getPositionX();
    EngineTestEnv::step(50);
    EXPECT_EQ(m_pNode->getPosition(), Vec2(110.0f, -80.0f));
}

// The lambdas hide that EaseIn and EaseOut take a rate while the others take just the inner
// action.
INSTANTIATE_TEST_SUITE_P(
    Cases, EaseTest,
    ::testing::Values(
        EaseCase{"EaseIn", true, [](ActionInterval* p) { return EaseIn::create(p, 2.5f); }},
        EaseCase{"EaseOut", false, [](ActionInterval* p) { return EaseOut::create(p, 2.5f); }},
        EaseCase{"EaseBackIn", true, [](ActionInterval* p) { return EaseBackIn::create(p); }},
        EaseCase{"EaseBackOut", false, [](ActionInterval* p) { return EaseBackOut::create(p); }},
        EaseCase{"EaseSineIn", true, [](ActionInterval* p) { return EaseSineIn::create(p); }},
        EaseCase{"EaseSineOut", false, [](ActionInterval* p) { return EaseSineOut::create(p); }}));

// Follows the move frame by frame, since the end position alone cannot show that it went past 100
// on the way. It still has to settle on exactly 100.
TEST_F(ActionShapeTest, BackEasesOvershootOnTheirSide)
{
    m_pNode->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100.0f, 0.0f))));
    float fMax = 0.0f;
    for (int i = 0; i < 100; ++i) {
        EngineTestEnv::step();
        fMax = std::max(fMax, m_pNode->getPositionX());
    }
    EXPECT_GT(fMax, 100.0f);
    EXPECT_EQ(m_pNode->getPositionX(), 100.0f);
}

// Control points for one curve; at least two are needed, because the test divides by the number of
// segments.
struct SplineCase {
    float fTension;
    std::vector<Vec2> vecPoints;
};

void PrintTo(const SplineCase& c, std::ostream* pOut)
{
    *pOut << "tension " << c.fTension << ", " << c.vecPoints.size() << " points";
}

class SplineTest : public ActionShapeTest, public ::testing::WithParamInterface<SplineCase> {};

TEST_P(SplineTest, PassesThroughEveryControlPoint)
{
    const std::vector<Vec2>& vecPoints = GetParam().vecPoints;
    const int nSegments = static_cast<int>(vecPoints.size()) - 1;
    // Gives each segment a whole number of frames, so a check falls right on a control point. Four
    // points make 3 segments of 100 / 3 = 33 frames, and the duration becomes 99 / 100 = 0.99 s
    // instead of a full second.
    const int nFramesPerSegment = 100 / nSegments;
    m_pNode->runAction(
        CardinalSplineTo::create(static_cast<float>(nSegments * nFramesPerSegment) / 100.0f,
                                 vecPoints, GetParam().fTension));
    // Starts at 1 because the first point is where the curve begins. Points on the way may differ
    // by 0.01, while the last one is compared exactly below.
    for (int i = 1; i <= nSegments; ++i) {
        EngineTestEnv::step(nFramesPerSegment);
        EXPECT_TRUE(m_pNode->getPosition().fuzzyEquals(vecPoints[i], 0.01f))
            << "point " << i << ": " << m_pNode->getPositionX() << "," << m_pNode->getPositionY();
    }
    EXPECT_EQ(m_pNode->getPosition(), vecPoints.back());
}

// The cases cover tensions 0, 0.5 and 1, and go down to two points, where the only segment has no
// neighbours.
INSTANTIATE_TEST_SUITE_P(Cases, SplineTest,
                         ::testing::Values(SplineCase{0.0f,
                                                      {{0, 0}, {100, 50}, {200, 0}, {300, 80}}},
                                           SplineCase{0.5f, {{10, 10}, {-40, 90}, {60, 200}}},
                                           SplineCase{1.0f, {{0, 0}, {50, 50}}}));

TEST_F(ActionShapeTest, CatmullRomBendsBetweenPoints)
{
    const std::vector<Vec2> vecPoints{{0, 0}, {100, 100}, {200, 0}};
    // With two segments, 0.25 of the whole curve is the middle of the first one. At tension 1 the
    // tangents vanish and the point lies on the straight line, at (50, 50); at tension 0 it has to
    // lie above that.
    const Vec2 mid = CardinalSplineTo::pointAt(vecPoints, 0.0f, 0.25f);
    const Vec2 straight = CardinalSplineTo::pointAt(vecPoints, 1.0f, 0.25f);
    EXPECT_TRUE(straight.fuzzyEquals(Vec2(50.0f, 50.0f), 1e-3f));
    EXPECT_GT(mid.y, 50.0f) << "the curve bulges towards the peak";
}

// make builds the action when the test runs, once the engine environment exists; check tells
// whether the node ended up as expected.
struct EndStateCase {
    const char* pszLabel;
    std::function<ActionInterval*()> make;
    std::function<bool(const Node*)> check;
};

void PrintTo(const EndStateCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class EndStateTest : public ActionShapeTest, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(EndStateTest, ReachesItsExactEndState)
{
    // The starting values differ from the targets and suit the relative actions: scaling by 1.5
    // from 2 gives 3, and turning by -90 from 350 gives 260. RotateTo 10 goes forward by 20 and
    // ends at 370, as the angle is not wrapped.
    m_pNode->setScale(2.0f);
    m_pNode->setRotation(350.0f);
    m_pNode->setOpacity(200);
    m_pNode->runAction(GetParam().make());
    // 70 frames of 0.01 s are exactly the 0.7 s that the actions last.
    EngineTestEnv::step(70);
    EXPECT_TRUE(GetParam().check(m_pNode));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndStateTest,
    ::testing::Values(
        EndStateCase{
            "ScaleTo", [] { return ScaleTo::create(0.7f, 0.5f, 3.0f); },
            [](const Node* p) { return p->getScaleX() == 0.5f && p->getScaleY() == 3.0f; }},
        EndStateCase{"ScaleBy", [] { return ScaleBy::create(0.7f, 1.5f); },
                     [](const Node* p) { return p->getScaleX() == 3.0f; }},
        EndStateCase{"RotateTo the short way", [] { return RotateTo::create(0.7f, 10.0f); },
                     [](const Node* p) { return p->getRotation() == 370.0f; }},
        EndStateCase{"RotateBy", [] { return RotateBy::create(0.7f, -90.0f); },
                     [](const Node* p) { return p->getRotation() == 260.0f; }},
        EndStateCase{"FadeIn", [] { return FadeIn::create(0.7f); },
                     [](const Node* p) { return p->getOpacity() == 255; }},
        EndStateCase{"FadeTo", [] { return FadeTo::create(0.7f, 17); },
                     [](const Node* p) { return p->getOpacity() == 17; }},
        EndStateCase{"TintTo", [] { return TintTo::create(0.7f, 10, 20, 30); },
                     [](const Node* p) { return p->getColor() == Color3B(10, 20, 30); }}));

} // namespace

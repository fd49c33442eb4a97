/*
 * Checks conversions between a node's own space, its parent's space and the world, using a parent
 * that is moved and scaled by 2 so that a step left out of the chain shows in the numbers.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

class NodeSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pParent->setPosition(100.0f, 50.0f);
        m_pParent->setScale(2.0f);
        m_pParent->addChild(m_pChild);
        m_pChild->setContentSize(Size(40.0f, 20.0f));
        m_pChild->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        m_pChild->setPosition(10.0f, 10.0f);
    }

    // Members are initialised in order of declaration, so the environment has to stand before the
    // nodes created below.
    EngineTestEnv m_env;
    Node* m_pParent = Node::create();
    Node* m_pChild = Node::create();
};

TEST_F(NodeSpaceTest, WorldAndNodeSpaceConvertBothWays)
{
    // The child's anchor (its centre) sits at parent (10, 10), world (120, 70).
    EXPECT_TRUE(
        m_pChild->convertToWorldSpace(Vec2(20.0f, 10.0f)).fuzzyEquals(Vec2(120.0f, 70.0f), 1e-4f));
    EXPECT_TRUE(
        m_pChild->convertToWorldSpaceAR(Vec2::ZERO).fuzzyEquals(Vec2(120.0f, 70.0f), 1e-4f));
    // The child's corner is at parent (10 - 20, 10 - 10) = (-10, 0), hence at world (100 - 20, 50
    // + 0) = (80, 50).
    EXPECT_TRUE(m_pChild->convertToNodeSpace(Vec2(80.0f, 50.0f)).fuzzyEquals(Vec2::ZERO, 1e-4f));
    EXPECT_TRUE(m_pChild->convertToNodeSpaceAR(Vec2(120.0f, 70.0f)).fuzzyEquals(Vec2::ZERO, 1e-4f));
}

TEST_F(NodeSpaceTest, RotationIsClockwiseAroundTheAnchor)
{
    m_pChild->setRotation(90.0f);
    // The child's right edge centre turns to below its anchor.
    const Vec2 world = m_pChild->convertToWorldSpaceAR(Vec2(20.0f, 0.0f));
    // 20 units at the parent's scale of 2 are 40 in the world; turned clockwise from right to
    // down, they give y = 70 - 40 = 30.
    EXPECT_TRUE(world.fuzzyEquals(Vec2(120.0f, 30.0f), 1e-3f)) << world.x << "," << world.y;
}

TEST_F(NodeSpaceTest, BoundingBoxIsInTheParentSpace)
{
    EXPECT_EQ(m_pChild->getBoundingBox(), Rect(-10.0f, 0.0f, 40.0f, 20.0f));
    m_pChild->setScale(0.5f);
    // The box shrinks around the anchor at (10, 10), so its corner moves to (10 - 10, 10 - 5). The
    // parent's scale plays no part.
    EXPECT_EQ(m_pChild->getBoundingBox(), Rect(0.0f, 5.0f, 20.0f, 10.0f));
}

} // namespace

// The last-discard marker: each attachment to a tile restarts its bobbing at the tile's origin.
#include "Mahjong/MahjongIndicate.h"
#include "GameNodeFixture.h"

#include "Mahjong/MidDirMahjong.h"

#include "engine/actions/ActionManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {

class MahjongIndicateTest : public GameNodeFixture {
protected:
    void SetUp() override
    {
        GameNodeFixture::SetUp();
        m_pIndicate = MahjongIndicate::create();
        ASSERT_NE(m_pIndicate, nullptr);
        // The table keeps it while it moves from discard to discard.
        m_pIndicate->retain();
    }

    void TearDown() override
    {
        m_pIndicate->release();
        GameNodeFixture::TearDown();
    }

    MidDirMahjong* addTile(float fX, float fY)
    {
        MidDirMahjong* pTile = MidDirMahjong::create(MJ_STATUS_PLAY_OUT, 36);
        pTile->setPosition(fX, fY);
        m_pScene->addChild(pTile);
        return pTile;
    }

    float bob() const { return m_pIndicate->getImage()->getPosition().y; }

    MahjongIndicate* m_pIndicate = nullptr;
};

TEST_F(MahjongIndicateTest, BobsFifteenUpAndBackEverySecond)
{
    MidDirMahjong* pTile = addTile(600, 300);
    pTile->addChild(m_pIndicate);
    EXPECT_EQ(m_pIndicate->getImage()->getPosition(), engine::Vec2(0, 0));
    // The rise eases back in (it first dips), the fall eases back out (it overshoots).
    engine::EngineTestEnv::stepSeconds(0.1);
    EXPECT_LT(bob(), -0.3f);
    engine::EngineTestEnv::stepSeconds(0.4);
    EXPECT_NEAR(bob(), 15.0f, 0.01f);
    engine::EngineTestEnv::stepSeconds(0.4);
    EXPECT_LT(bob(), -0.3f);
    engine::EngineTestEnv::stepSeconds(0.1);
    EXPECT_NEAR(bob(), 0.0f, 0.01f);
    engine::EngineTestEnv::stepSeconds(0.5);
    EXPECT_NEAR(bob(), 15.0f, 0.01f);
}

TEST_F(MahjongIndicateTest, RestsAtTheTileAfterAFewBobs)
{
    MidDirMahjong* pTile = addTile(600, 300);
    pTile->addChild(m_pIndicate);
    engine::EngineTestEnv::stepSeconds(
        2.0 * MahjongIndicate::BOB_SECONDS * MahjongIndicate::BOB_CYCLES + 0.1);
    EXPECT_NEAR(bob(), 0.0f, 0.01f);
    EXPECT_EQ(m_pIndicate->getImage()->getNumberOfRunningActions(), 0u);
    // Nothing left to animate: a waiting table lets the frame loop sleep.
    EXPECT_FALSE(engine::Director::getInstance()->getActionManager()->hasActiveActions());
}

TEST_F(MahjongIndicateTest, FollowsTheNewestTileAndRestartsThere)
{
    MidDirMahjong* pFirst = addTile(600, 300);
    MidDirMahjong* pSecond = addTile(700, 300);
    pFirst->addChild(m_pIndicate);
    engine::EngineTestEnv::stepSeconds(0.3);
    const float fMidway = bob();
    EXPECT_NE(fMidway, 0.0f);
    // Detached by a discard: it stays where it was until the next tile takes it.
    m_pIndicate->removeFromParentAndCleanup(false);
    EXPECT_EQ(bob(), fMidway);
    pSecond->addChild(m_pIndicate);
    EXPECT_EQ(m_pIndicate->getParent(), pSecond);
    EXPECT_EQ(bob(), 0.0f);
    engine::EngineTestEnv::stepSeconds(0.5);
    EXPECT_NEAR(bob(), 15.0f, 0.01f);
    EXPECT_EQ(m_pIndicate->getImage()->getNumberOfRunningActions(), 1u);
}

TEST_F(MahjongIndicateTest, PictureOfTheMarkerOverADiscard)
{
    MidDirMahjong* pTile = addTile(620, 330);
    // Over the middle of the tile's face, as the hand managers place it.
    m_pIndicate->setPosition(19, 70);
    pTile->addChild(m_pIndicate);
    engine::EngineTestEnv::stepSeconds(0.25);
    ASSERT_NE(drawAndSave("IndicateOverDiscard.png"), nullptr);
}

} // namespace

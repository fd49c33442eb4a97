// The turn clock: points at the acting seat and counts down in stepped time.
#include "GameNode/Clock.h"
#include "GameNode/IClockEventLisetener.h"
#include "GameNodeFixture.h"

#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"

namespace {

// Tallies the calls, so a test can compare them with the seconds it stepped.
class CountingListener : public IClockEventLisetener {
public:
    void OnTimeUP() override { ++m_nCalls; }
    int m_nCalls = 0;
};

class ClockTest : public GameNodeFixture {
protected:
    void SetUp() override
    {
        // The base SetUp() must run first, because addClock() puts the clock into m_pScene.
        GameNodeFixture::SetUp();
        m_pClock = addClock(640, 400);
        ASSERT_NE(m_pClock, nullptr);
    }

    Clock* addClock(float fX, float fY)
    {
        Clock* pClock = Clock::create();
        if (pClock == nullptr) return nullptr;
        pClock->setPosition(fX, fY);
        m_pScene->addChild(pClock);
        return pClock;
    }

    // Reads the fixture's own clock only, as two digits with a leading zero.
    std::string shown() const { return m_pClock->getTimeLeft()->getString(); }

    Clock* m_pClock = nullptr;
};

TEST_F(ClockTest, HiddenUntilTheFirstTickThenCountsDownToZero)
{
    EXPECT_FALSE(m_pClock->isVisible());
    m_pClock->Tick(DIR_MYSELF);
    EXPECT_TRUE(m_pClock->isVisible());
    EXPECT_EQ(shown(), "10");
    // The extra 5 ms carry the time just past the full second, so the check does not sit on the
    // edge of a tick. The later steps keep that offset: 9.005 s shows 01 and 10.005 s shows 00.
    engine::EngineTestEnv::stepSeconds(1.005);
    EXPECT_EQ(shown(), "09");
    engine::EngineTestEnv::stepSeconds(8.0);
    EXPECT_EQ(shown(), "01");
    engine::EngineTestEnv::stepSeconds(1.0);
    EXPECT_EQ(shown(), "00");
    // Without a listener nothing more happens.
    engine::EngineTestEnv::stepSeconds(5.0);
    EXPECT_EQ(shown(), "00");
    EXPECT_TRUE(m_pClock->isVisible());
}

TEST_F(ClockTest, PointsAtTheActingSeatAndRestartsOnEveryTick)
{
    // DIR_LEFT comes up again after other seats and must give 90 once more, so the angle is set
    // and not added up. Being last, it also leaves the 90 that the check after the loop expects.
    const struct {
        PLAYER_DIR eDir;
        float fRotation;
    } cases[] = {{DIR_LEFT, 90}, {DIR_RIGHT, -90}, {DIR_MYSELF, 0}, {DIR_LEFT, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.eDir));
        // From the second case on, the previous count is 5.505 s old here, so a 10 after Tick()
        // can only come from a restart.
        engine::EngineTestEnv::stepSeconds(4.5);
        m_pClock->Tick(c.eDir);
        EXPECT_EQ(m_pClock->getPointer()->getRotation(), c.fRotation);
        EXPECT_EQ(shown(), "10");
        engine::EngineTestEnv::stepSeconds(1.005);
        EXPECT_EQ(shown(), "09");
    }
    // A value outside the three directions keeps the pointer where it was.
    m_pClock->Tick(static_cast<PLAYER_DIR>(7));
    EXPECT_EQ(m_pClock->getPointer()->getRotation(), 90);
    EXPECT_EQ(shown(), "10");
}

TEST_F(ClockTest, ListenerHearsEveryStepOnceTheCountIsOut)
{
    CountingListener listener;
    m_pClock->RegisterEventListener(&listener);
    m_pClock->Tick(DIR_RIGHT);
    // At 10.005 s the count has just reached 00 and the listener has heard nothing. The next three
    // seconds bring one call each.
    engine::EngineTestEnv::stepSeconds(10.005);
    EXPECT_EQ(listener.m_nCalls, 0);
    engine::EngineTestEnv::stepSeconds(3.0);
    EXPECT_EQ(listener.m_nCalls, 3);
    // The listener lives on this test's stack while the clock belongs to the fixture, so it must
    // be taken off before the test returns.
    m_pClock->UnRegisterEventListener();
    engine::EngineTestEnv::stepSeconds(2.0);
    EXPECT_EQ(listener.m_nCalls, 3);
}

TEST_F(ClockTest, CancelHidesAndTheNextTickShowsAgain)
{
    m_pClock->Tick(DIR_LEFT);
    // The count stands at 07 when it is cancelled, so the 10 below shows that a new Tick() starts
    // over and does not resume.
    engine::EngineTestEnv::stepSeconds(3.005);
    m_pClock->CancelTick();
    EXPECT_FALSE(m_pClock->isVisible());
    m_pClock->Tick(DIR_MYSELF);
    EXPECT_TRUE(m_pClock->isVisible());
    EXPECT_EQ(shown(), "10");
}

TEST_F(ClockTest, PictureOfTheClockPointingAtEachSeat)
{
    m_pClock->Tick(DIR_MYSELF);
    Clock* pLeft = addClock(400, 400);
    Clock* pRight = addClock(880, 400);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    pLeft->Tick(DIR_LEFT);
    pRight->Tick(DIR_RIGHT);
    engine::EngineTestEnv::stepSeconds(3.005);
    engine::Image* pImage = drawAndSave("ClockEachWay.png");
    ASSERT_NE(pImage, nullptr);
    // The gold arrow stands outside the dial, below it for the local seat and left or right
    // of it for the others; the opposite side shows the table.
    auto isGold = [](const Rgb& c) { return c.r > 170 && c.g > 120 && c.b < 120; };
    // Each clock is sampled 80 units from its centre, on the side it should point to and on the
    // opposite one. y grows upwards here, so 400 - 80 is below the dial.
    EXPECT_TRUE(isGold(pixelAt(*pImage, 640, 400 - 80)));
    EXPECT_FALSE(isGold(pixelAt(*pImage, 640, 400 + 80)));
    EXPECT_TRUE(isGold(pixelAt(*pImage, 400 - 80, 400)));
    EXPECT_FALSE(isGold(pixelAt(*pImage, 400 + 80, 400)));
    EXPECT_TRUE(isGold(pixelAt(*pImage, 880 + 80, 400)));
    EXPECT_FALSE(isGold(pixelAt(*pImage, 880 - 80, 400)));
}

} // namespace

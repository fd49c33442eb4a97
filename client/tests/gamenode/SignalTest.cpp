#include "GameNode/Signal.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTestEnv.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet the login scene loads, as the build generates it.
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room/singal.plist"));
        m_pScene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_pScene);
        m_pSignal = Signal::create();
        ASSERT_NE(m_pSignal, nullptr);
        // Clock and sender are in place before the node joins the scene, so the first probe
        // already uses both.
        m_pSignal->setClock([this] { return m_nNow; });
        m_pSignal->setProbeSender([this](const std::string& text) {
            Json::Value probe;
            Json::Reader().parse(text, probe);
            m_vecProbes.push_back(probe);
            m_vecProbeTimes.push_back(engine::Director::getInstance()->getTotalTime());
        });
        m_pScene->addChild(m_pSignal);
    }

    // Frames are compared by pointer with those in the cache; "none" means that no signal frame
    // matched.
    std::string shownFrame() const
    {
        for (int i = 0; i <= 5; ++i) {
            const std::string name = "signal" + std::to_string(i) + ".png";
            if (m_pSignal->getSpriteFrame() ==
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                return name;
        }
        return "none";
    }

    engine::EngineTestEnv m_env{0.01};
    engine::Scene* m_pScene = nullptr;
    Signal* m_pSignal = nullptr;
    std::int32_t m_nNow = 1000000;
    std::vector<Json::Value> m_vecProbes;
    std::vector<double> m_vecProbeTimes;
};

TEST_F(SignalTest, FirstProbeAfterTenMillisecondsThenEveryFiveSeconds)
{
    // The clock keeps pace with engine time, as in a run paced by the display.
    m_pSignal->setClock([this] {
        const double fMillis = engine::Director::getInstance()->getTotalTime() * 1000.0;
        return m_nNow + static_cast<std::int32_t>(fMillis);
    });
    EXPECT_EQ(shownFrame(), "signal0.png");
    engine::EngineTestEnv::stepSeconds(10.5);
    ASSERT_EQ(m_vecProbes.size(), 3u);
    EXPECT_NEAR(m_vecProbeTimes[0], 0.01, 0.011);
    EXPECT_NEAR(m_vecProbeTimes[1], 5.0, 0.011);
    EXPECT_NEAR(m_vecProbeTimes[2], 10.0, 0.011);
    EXPECT_EQ(m_vecProbes[0]["cmd"].asInt(), 2);
    EXPECT_TRUE(m_vecProbes[0].isMember("uid"));
    EXPECT_NEAR(m_vecProbes[0]["beat_time"].asInt(), m_nNow + 10, 11);
}

// Frames stepped faster than the clock (a headless run) move the beat, not the clock: one probe
// per five seconds of the clock, however many beats fall in them; a clock set back probes.
TEST_F(SignalTest, ProbesKeepFiveSecondsOfTheClockApartWhenFramesOutrunIt)
{
    engine::EngineTestEnv::stepSeconds(60);
    EXPECT_EQ(m_vecProbes.size(), 1u) << "the clock stood still";
    m_nNow += 4000;
    engine::EngineTestEnv::stepSeconds(5);
    EXPECT_EQ(m_vecProbes.size(), 1u);
    m_nNow += 1000;
    engine::EngineTestEnv::stepSeconds(5);
    ASSERT_EQ(m_vecProbes.size(), 2u);
    EXPECT_EQ(m_vecProbes[1]["beat_time"].asInt(), m_nNow);
    m_nNow -= 60000;
    engine::EngineTestEnv::stepSeconds(5);
    EXPECT_EQ(m_vecProbes.size(), 3u);
}

TEST_F(SignalTest, EchoShowsTheStrengthOfItsRoundTrip)
{
    const struct {
        int millis;
        const char* frame;
    } cases[] = {{0, "signal5.png"},    {300, "signal5.png"},  {499, "signal5.png"},
                 {500, "signal4.png"},  {999, "signal4.png"},  {1000, "signal3.png"},
                 {1500, "signal2.png"}, {1999, "signal2.png"}, {2000, "signal1.png"},
                 {2500, "signal1.png"}};
    // Two steps of 0.01 let the first probe go out at clock 1000000. Every echo below is measured
    // from it: at 1000500 the round trip is 500 and the frame drops to signal4.
    engine::EngineTestEnv::step(2);
    Json::Value echo;
    echo["cmd"] = 2;
    for (const auto& c : cases) {
        m_nNow = 1000000 + c.millis;
        m_pSignal->OnBeatback(echo);
        EXPECT_EQ(shownFrame(), c.frame) << c.millis;
    }
}

TEST_F(SignalTest, RoundTripIsMeasuredAcrossTheWrapOfTheMillisecondClock)
{
    m_nNow = INT32_MAX - 100;
    m_pSignal->OnTimeToBeat(0);
    // 100 ms up to INT32_MAX, 1 for the wrap and 199 after it make 300.
    m_nNow = INT32_MIN + 199; // 300 ms later, after the wrap
    Json::Value echo;
    m_pSignal->OnBeatback(echo);
    EXPECT_EQ(shownFrame(), "signal5.png");
}

TEST_F(SignalTest, CheckShowsNoSignalOnlyWhenTheLastProbeIsOlderThanTenSeconds)
{
    engine::EngineTestEnv::step(2);
    Json::Value echo;
    m_pSignal->OnBeatback(echo);
    // Exactly 10000 still counts as in time; one more millisecond does not. The engine is not
    // stepped, so no new probe renews the time.
    m_nNow += 10000;
    m_pSignal->OnBeatCheck(0);
    EXPECT_EQ(shownFrame(), "signal5.png");
    m_nNow += 1;
    m_pSignal->OnBeatCheck(0);
    EXPECT_EQ(shownFrame(), "signal0.png");
}

// Leaving stops the probe timer itself, not only while the screen is covered (the engine pauses
// every node that leaves): after a scene pushed over the room is popped again, no probe goes out
// any more and the check, which goes on, shows no signal.
TEST_F(SignalTest, LeavingTheScreenStopsTheProbes)
{
    engine::EngineTestEnv::step(2);
    Json::Value echo;
    m_pSignal->OnBeatback(echo);
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    // Six seconds pass the moment at which the second probe would be due.
    engine::EngineTestEnv::stepSeconds(6);
    engine::Director::getInstance()->popScene();
    engine::EngineTestEnv::step();
    ASSERT_TRUE(m_pSignal->isRunning());
    EXPECT_EQ(shownFrame(), "signal5.png");
    m_nNow += 10001;
    // Eleven seconds would hold at least two more probes, so the single one recorded is the first.
    engine::EngineTestEnv::stepSeconds(11);
    EXPECT_EQ(m_vecProbes.size(), 1u);
    EXPECT_EQ(shownFrame(), "signal0.png");
}

} // namespace

/*
 * Checks which thread counts as the main one and that a call from another thread ends the process
 * with a message naming the function. The main thread is state shared by the whole process, so a
 * test that moves it must put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/time/Scheduler.h"

namespace {

using namespace engine;

// Joins before returning, so lambdas may capture locals by reference and their results can be read
// straight away.
void onOtherThread(const std::function<void()>& fn) { std::thread(fn).join(); }

TEST(MainThreadTest, TheFirstThreadIsTheMainOneUntilAnotherClaimsIt)
{
    // Starts as true, so false afterwards proves that the other thread ran and wrote its answer.
    bool bOtherIsMain = true;
    onOtherThread([&] { bOtherIsMain = isMainThread(); });
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(bOtherIsMain);

    onOtherThread([] { setMainThread(); });
    EXPECT_FALSE(isMainThread());
    // Claims the role back; otherwise later main-thread checks on this thread would fail.
    setMainThread();
    EXPECT_TRUE(isMainThread());
}

class MainThreadDeathTest : public ::testing::Test {
protected:
    // The threadsafe style starts the test program afresh for each expected death instead of only
    // forking, which matters as these tests use threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MainThreadDeathTest, ACallFromAnotherThreadStopsWithTheFunctionsName)
{
    EXPECT_DEATH(onOtherThread([] { checkMainThread("void engine::Director::popScene()"); }),
                 "engine::Director::popScene\\(\\) called on another thread than the main thread");
}

#ifndef NDEBUG
// Debug builds check the engine's main-thread-only calls themselves.
TEST_F(MainThreadDeathTest, DebugBuildsCheckSceneSchedulerAndEventCalls)
{
    Director::getInstance(); // made on the main thread, as the application does
    EXPECT_DEATH(onOtherThread([] { Director::getInstance()->popScene(); }),
                 "popScene.*called on another thread");
    // Only its address is used, to stand for a target.
    int nTarget = 0;
    EXPECT_DEATH(
        onOtherThread([&] { Director::getInstance()->getScheduler()->pauseTarget(&nTarget); }),
        "pauseTarget.*called on another thread");
    EXPECT_DEATH(
        onOtherThread([] { Director::getInstance()->getEventDispatcher()->cancelAllTouches(); }),
        "cancelAllTouches.*called on another thread");
}
#endif

} // namespace

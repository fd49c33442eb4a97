/*
 * Checks when scheduled callbacks run: timers, per-frame updates and functions queued from other
 * threads. Time is virtual and moves on by a fixed step, so a test can name the very frames in
 * which a timer fires. Callbacks belong to a target known by its address, and a timer also has a
 * key; replacing and removing a timer go by that pair, while pausing covers the target. Work
 * queued on other threads waits until the main thread steps a frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/testing/EngineTestEnv.h"
#include "engine/time/Scheduler.h"

namespace {

using namespace engine;

// Steps of 0.1 s keep the expected firing frames readable.
class SchedulerTest : public ::testing::Test {
protected:
    Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
    // The frame numbers (1-based) at which a timer fired.
    std::vector<int> m_vecFrames;
    // The frame count has already gone up when callbacks run, so one that fires in the first frame
    // records 1.
    SchedulerFunc recorder()
    {
        return [this](float) {
            m_vecFrames.push_back(static_cast<int>(Director::getInstance()->getFrameCount()));
        };
    }
    EngineTestEnv m_env{0.1};
    // Serves only through its address, as a target; the value is not read.
    int m_nTarget = 0;
};

// nRepeat counts the firings after the first, so 2 means three in all. A delay other than 0 takes
// the place of the first interval and is not added to it.
struct TimerCase {
    const char* pszLabel;
    float fInterval;
    unsigned int nRepeat;
    float fDelay;
    std::vector<int> vecFrames;
};

void PrintTo(const TimerCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class TimerTableTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTableTest, FiresAtTheExpectedFrames)
{
    const TimerCase& c = GetParam();
    scheduler()->schedule(recorder(), &m_nTarget, c.fInterval, c.nRepeat, c.fDelay, false, "t");
    EngineTestEnv::step(10);
    EXPECT_EQ(m_vecFrames, c.vecFrames);
}

// With a delay of 0.5 s and an interval of 0.2 s the timer is due at 0.5, 0.7 and 0.9 s; the next,
// at 1.1 s, lies beyond the 10 frames. An interval of 0.05 s falls due twice per 0.1 s frame, so
// its 1 + 3 firings land in frames 1, 1, 2 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTableTest,
    ::testing::Values(
        TimerCase{"one-shot after 0.5 s", 0.0f, 0, 0.5f, {5}},
        TimerCase{"every 0.3 s", 0.3f, Scheduler::REPEAT_FOREVER, 0.0f, {3, 6, 9}},
        TimerCase{"three times every 0.2 s", 0.2f, 2, 0.0f, {2, 4, 6}},
        TimerCase{
            "after 0.5 s, then every 0.2 s", 0.2f, Scheduler::REPEAT_FOREVER, 0.5f, {5, 7, 9}},
        TimerCase{"every frame, twice", 0.0f, 1, 0.0f, {1, 2}},
        TimerCase{"interval shorter than a frame catches up", 0.05f, 3, 0.0f, {1, 1, 2, 2}}));

TEST_F(SchedulerTest, RescheduledKeyReplacesTheTimer)
{
    scheduler()->scheduleOnce(recorder(), &m_nTarget, 0.2f, "k");
    // Same target and key, so the first timer is gone; if both had stayed, frame 2 would be in the
    // list too.
    scheduler()->scheduleOnce(recorder(), &m_nTarget, 0.5f, "k");
    EngineTestEnv::step(10);
    EXPECT_EQ(m_vecFrames, std::vector<int>{5});
}

TEST_F(SchedulerTest, OneShotMayRescheduleItselfUnderTheSameKey)
{
    // The hall retries its refresh this way every 5 s.
    std::function<void(float)> retry = [&](float) {
        m_vecFrames.push_back(static_cast<int>(Director::getInstance()->getFrameCount()));
        if (m_vecFrames.size() < 3) {
            // The timer firing at this moment has the same key, so its own removal as a finished
            // one-shot must not take the new timer with it. The new delay counts from this frame:
            // 3, then 6, then 9.
            scheduler()->scheduleOnce(retry, &m_nTarget, 0.3f, "retry");
        }
    };
    scheduler()->scheduleOnce(retry, &m_nTarget, 0.3f, "retry");
    EngineTestEnv::step(20);
    EXPECT_EQ(m_vecFrames, (std::vector<int>{3, 6, 9}));
    EXPECT_FALSE(scheduler()->isScheduled("retry", &m_nTarget));
}

TEST_F(SchedulerTest, TimerMayUnscheduleItselfAndOthers)
{
    int nOther = 0;
    scheduler()->schedule([&](float) { ++nOther; }, &m_nTarget, 0.0f, false, "other");
    scheduler()->schedule(
        [&](float) {
            // Removes the very timer whose callback is running, so the scheduler has to get
            // through the rest of this call and of the frame without it.
            scheduler()->unschedule("self", &m_nTarget);
            scheduler()->unschedule("other", &m_nTarget);
        },
        &m_nTarget, 0.0f, false, "self");
    EngineTestEnv::step(3);
    EXPECT_EQ(nOther, 1) << "ran before 'self' in the first frame only";
}

TEST_F(SchedulerTest, PausedTargetStandsStillAndResumesWhereItWas)
{
    scheduler()->scheduleOnce(recorder(), &m_nTarget, 0.5f, "once");
    EngineTestEnv::step(3);
    scheduler()->pauseTarget(&m_nTarget);
    EngineTestEnv::step(10);
    scheduler()->resumeTarget(&m_nTarget);
    EngineTestEnv::step(5);
    // Three frames count before the pause, the ten paused ones do not, and two more complete the
    // 0.5 s: 3 + 10 + 2 = 15.
    EXPECT_EQ(m_vecFrames, std::vector<int>{15});
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderAdded)
{
    std::string strOrder;
    int nA = 0, nB = 0, nC = 0;
    // Lower numbers run first, so -1 goes ahead of both fives, which keep the order in which they
    // were added.
    scheduler()->scheduleUpdate(&nA, 5, false, [&](float) { strOrder += "a"; });
    scheduler()->scheduleUpdate(&nB, -1, false, [&](float) { strOrder += "b"; });
    scheduler()->scheduleUpdate(&nC, 5, false, [&](float) { strOrder += "c"; });
    EngineTestEnv::step();
    EXPECT_EQ(strOrder, "bac");
}

TEST_F(SchedulerTest, EntryAddedDuringAFrameStartsInTheNext)
{
    int nLate = 0;
    scheduler()->scheduleUpdate(&m_nTarget, 0, false, [&](float) {
        // The update runs in both frames; this check keeps the second run from scheduling the
        // timer again.
        if (!scheduler()->isScheduled("late", &nLate)) {
            scheduler()->schedule([&](float) { ++nLate; }, &nLate, 0.0f, false, "late");
        }
    });
    EngineTestEnv::step();
    // Even with an interval of 0 the new timer waits for the next frame, so a callback that adds
    // entries cannot prolong the current one.
    EXPECT_EQ(nLate, 0);
    EngineTestEnv::step();
    EXPECT_EQ(nLate, 1);
}

TEST_F(SchedulerTest, OtherThreadWakesAPausedTick)
{
    // A paused tick that pauses itself again after each run, as the network delivery does.
    std::atomic<int> nRuns{0};
    // The true makes the entry start paused, so the first three steps do not run it.
    scheduler()->scheduleUpdate(&m_nTarget, 0, true, [&](float) {
        ++nRuns;
        scheduler()->pauseTarget(&m_nTarget);
    });
    EngineTestEnv::step(3);
    EXPECT_EQ(nRuns, 0);

    std::thread waker([this] {
        Scheduler* pScheduler = scheduler();
        const void* pTarget = &m_nTarget;
        // Resuming is left to the main thread by way of the queue. The pointers are captured by
        // value because this thread and its locals are gone when the function runs.
        pScheduler->performFunctionInMainThread(
            [pScheduler, pTarget] { pScheduler->resumeTarget(pTarget); });
    });
    waker.join();
    EngineTestEnv::step(3);
    // Three frames were stepped, but the callback paused its target again in its first run.
    EXPECT_EQ(nRuns, 1);
}

TEST_F(SchedulerTest, QueuedFunctionsFromManyThreadsAllRunInTheirThreadsOrder)
{
    std::vector<int> vecSeen;
    std::vector<std::thread> vecThreads;
    for (int t = 0; t < 4; ++t) {
        vecThreads.emplace_back([this, t, &vecSeen] {
            for (int i = 0; i < 100; ++i) {
                // The number packs thread and position together: 2057 is item 57 of thread 2. The
                // list needs no lock, since the functions run one after another during the step on
                // the main thread, after the joins.
                scheduler()->performFunctionInMainThread(
                    [&vecSeen, t, i] { vecSeen.push_back(t * 1000 + i); });
            }
        });
    }
    for (std::thread& thread : vecThreads) {
        thread.join();
    }
    // A single frame empties the whole queue of 4 * 100 functions.
    EngineTestEnv::step();
    ASSERT_EQ(vecSeen.size(), 400u);
    // Starts at -1 so that item 0 of a thread counts as rising.
    std::vector<int> vecLast(4, -1);
    for (int n : vecSeen) {
        // The threads may interleave in any way, so the check is just that the positions within
        // one thread keep rising.
        EXPECT_GT(n % 1000, vecLast[n / 1000]);
        vecLast[n / 1000] = n % 1000;
    }
}

TEST_F(SchedulerTest, UnscheduleAllForTargetLeavesOthers)
{
    int nOther = 0;
    scheduler()->schedule(recorder(), &m_nTarget, 0.0f, false, "a");
    scheduler()->scheduleUpdate(&m_nTarget, 0, false, recorder());
    // Same key as the first timer but another target, so it is a separate timer and outlives the
    // removal below, which takes both the timer and the update of m_nTarget.
    scheduler()->schedule([&](float) { ++nOther; }, &nOther, 0.0f, false, "a");
    scheduler()->unscheduleAllForTarget(&m_nTarget);
    EngineTestEnv::step(2);
    EXPECT_TRUE(m_vecFrames.empty());
    EXPECT_EQ(nOther, 2);
}

} // namespace

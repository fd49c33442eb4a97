/*
 * Feeds lists of attempt times to a fresh throttle and compares how many lines it lets through,
 * using made-up time points so that nothing has to wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Tcp/LogThrottle.h"

TEST(LogThrottle, LetsALineThroughAtMostOnceASecond)
{
    using std::chrono::milliseconds;
    struct Case {
        std::vector<int> m_vecMillis; // times of the attempts
        int m_nLetThrough;
    };
    const Case cases[] = {
        {{0}, 1},
        {{0, 1, 2, 999}, 1},
        {{0, 1000}, 2},
        {{0, 500, 1000, 1499, 1500, 2600}, 3}, // 0, 1000, 2600
        {{5000, 5001, 9000}, 2},
    };
    for (const Case& c : cases) {
        LogThrottle throttle;
        // The clock's epoch, so an attempt at 0 also checks that a zero time still counts as a
        // first line.
        const LogThrottle::TimePoint start{};
        int nLetThrough = 0;
        for (int nMillis : c.m_vecMillis) {
            // The second runs from the last line let through: after 1000, the attempt at 1500 is
            // refused and 2600 passes.
            nLetThrough += throttle.allow(start + milliseconds(nMillis)) ? 1 : 0;
        }
        EXPECT_EQ(nLetThrough, c.m_nLetThrough) << "first attempt at " << c.m_vecMillis[0];
    }
}

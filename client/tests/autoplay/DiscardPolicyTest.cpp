// The least useful tile goes first: lone honours, then lone terminals, then other lone tiles;
// pairs, sets and runs stay.
#include "Autoplay/DiscardPolicy.h"

#include <gtest/gtest.h>

namespace {

// In the first row 35, 36, 37 make a run and 52, 53 stand side by side, which leaves 31, 59 and 71
// alone; 71 is the honour, so it has to go ahead of the two terminals.
struct Case {
    const char* pWhat;
    std::vector<int> vecHand;
    int nFirst;
};

TEST(DiscardPolicy, TheLeastUsefulTileLeavesFirst)
{
    const Case cases[] = {
        {"a lone honour before a lone terminal", {31, 35, 36, 37, 52, 53, 71, 59}, 71},
        {"a lone terminal before a lone middle tile", {31, 35, 36, 37, 52, 53, 55, 58, 58}, 31},
        {"a lone middle tile before a pair of honours", {33, 36, 37, 38, 81, 81}, 33},
        {"the higher of two lone honours", {71, 91, 35, 36, 37}, 91},
        {"a tile beside a run-mate stays over a lone one", {51, 52, 57}, 57},
        {"a pair of honours stays over tiles two apart", {81, 81, 34, 36}, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        const std::vector<int> vecOrder = DiscardPolicy::discardOrder(c.vecHand);
        // front() on an empty vector is undefined, so an empty order must end the test here.
        ASSERT_FALSE(vecOrder.empty());
        EXPECT_EQ(vecOrder.front(), c.nFirst);
    }
}

TEST(DiscardPolicy, EachCodeOnceAndAnEmptyHandGivesNothing)
{
    // The three copies of 53 give one entry: the order lists codes, not tiles.
    EXPECT_EQ(DiscardPolicy::discardOrder({53, 53, 53, 71}), (std::vector<int>{71, 53}));
    EXPECT_TRUE(DiscardPolicy::discardOrder({}).empty());
}

} // namespace

/*
 * Puts a bot in hand-built positions and checks the one move it picks. TableSetup deals the hands,
 * startedRound() gives the running round, and a test may play moves to reach its position before
 * it asks Bot::decide about one seat. An empty result means that the seat has nothing to do at
 * that moment.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TableSetup.h"
#include "rules/Bot.h"

namespace rules {
namespace {

using test::TableSetup;
using test::tiles;

// The banker discards 81; seats 1 and 2 decide what to do with it.
Round afterDiscardOf81(const char* pSeat1, const char* pSeat2)
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 34 35 36 37 38 39 51 52 53 59 81"), tiles(pSeat1), tiles(pSeat2)};
    Round round = t.startedRound();
    // An EXPECT macro is used because the ASSERT macros return without a value and cannot stand in
    // a function that returns a Round.
    EXPECT_TRUE(round.apply({ActionKind::Discard, 0, 81, {}}).bOk);
    return round;
}

struct ClaimCase {
    const char* pName;
    const char* pSeat1;
    ActionKind eExpected;

    friend void PrintTo(const ClaimCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class BotClaims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(BotClaims, FollowTheDistanceFromReady)
{
    const ClaimCase& c = GetParam();
    // Seat 2 waits on 39 and holds no 81, so the outcome rests on seat 1's hand.
    Round round = afterDiscardOf81(c.pSeat1, "32 33 34 55 56 57 59 59 59 91 91 91 39");
    std::optional<Action> action = Bot::decide(round, 1);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->eKind, c.eExpected) << actionName(action->eKind);
}

// In the second hand a peng of 81 makes a fourth set beside three runs, and throwing 71 or 91
// leaves it ready. The third hand has five pairs, one tile from ready as seven pairs; a peng would
// leave it two away.
INSTANTIATE_TEST_SUITE_P(
    Discards, BotClaims,
    ::testing::Values(
        ClaimCase{"wins_when_it_can", "31 32 33 52 53 54 56 57 58 71 71 71 81", ActionKind::Hu},
        ClaimCase{"pengs_to_get_ready", "81 81 31 32 33 51 52 53 55 56 57 71 91", ActionKind::Peng},
        ClaimCase{"keeps_its_seven_pairs", "81 81 52 52 54 54 56 56 58 58 71 91 31",
                  ActionKind::Pass}),
    test::CaseName());

TEST(BotTurn, DeclaresLiangDaoWhenReadyCoveringWhatItMay)
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 51 52 53 55 56 57 71 71 71 81 91"),
                  tiles("34 34 34 36 36 36 38 38 38 54 54 54 39"),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    Round round = t.startedRound();
    std::optional<Action> action = Bot::decide(round, 0);
    ASSERT_TRUE(action.has_value());
    // The discard is not checked, since throwing 81 or 91 leaves the hand ready, waiting on the
    // other.
    EXPECT_EQ(action->eKind, ActionKind::LiangDao);
    EXPECT_EQ(action->vecCover, std::vector<Tile>{71});
    EXPECT_TRUE(round.apply(*action).bOk);
}

TEST(BotTurn, NeverFeedsAnOpenHandWhenAnotherTileWillDo)
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 51 52 53 55 56 57 71 71 71 81 91"),
                  tiles("34 34 34 36 36 36 38 38 38 54 54 54 39"),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    t.vecDraws = tiles("81");
    Round round = t.startedRound();
    ASSERT_TRUE(round.apply({ActionKind::LiangDao, 0, 91, {71}}).bOk); // seat 0 now waits on 81
    // Seat 1 drew 81 and is ready after throwing 39 or 81; throwing 81 waits on more tiles
    // (37 and 39) but loses at once.
    std::optional<Action> action = Bot::decide(round, 1);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->eKind, ActionKind::LiangDao);
    EXPECT_EQ(action->nTile, 39);
}

TEST(BotTurn, WaitsWhenTheRoundWaitsForOthers)
{
    Round round = afterDiscardOf81("81 81 31 32 33 51 52 53 55 56 57 71 91",
                                   "32 33 34 55 56 57 59 59 59 91 91 91 39");
    // Seat 0 made the discard and the round waits for seat 1, which may peng.
    EXPECT_FALSE(Bot::decide(round, 0).has_value());
    EXPECT_FALSE(Bot::decide(round, 2).has_value()); // nothing to claim
}

} // namespace
} // namespace rules

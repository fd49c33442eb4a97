// The normal and hard bots on fixed positions: never a tile a laid-down hand wins on, the
// discard that keeps the most useful tiles among the fastest (against a brute-force count) or,
// for the hard bot one step from ready, the best waits one draw ahead, claims only when the
// hand is no slower, Liang Dao only when it pays, no added gang a laid-down hand could rob.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "TableSetup.h"
#include "rules/Bot.h"
#include "rules/HandShape.h"
#include "rules/TableView.h"

namespace rules {
namespace {

using test::TableSetup;
using test::tiles;

constexpr BotLevel kSkilled[] = {BotLevel::Normal, BotLevel::Hard};

Action decided(const Round& round, int nSeat, BotLevel eLevel)
{
    std::optional<Action> action = Bot::decide(round, nSeat, eLevel);
    EXPECT_TRUE(action.has_value());
    return action.value_or(Action{});
}

// Seat 0 lays down waiting on 81 (and covers 71); seat 1 then draws pDraw.
Round afterLiangDaoOn81(const char* pSeat1, const char* pDraw)
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 51 52 53 55 56 57 71 71 71 81 91"), tiles(pSeat1),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    t.vecDraws = tiles(pDraw);
    Round round = t.startedRound();
    EXPECT_TRUE(round.apply({ActionKind::LiangDao, 0, 91, {71}}).bOk);
    EXPECT_EQ(round.waits(0), std::vector<Tile>{81});
    return round;
}

struct SafetyCase {
    const char* pName;
    const char* pSeat1;
    const char* pDraw;
};

class SkilledBotSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(SkilledBotSafety, NeverThrowsALaidDownHandsWinningTile)
{
    const SafetyCase& c = GetParam();
    Round round = afterLiangDaoOn81(c.pSeat1, c.pDraw);
    for (BotLevel eLevel : kSkilled) {
        Action action = decided(round, 1, eLevel);
        SCOPED_TRACE(botLevelName(eLevel));
        EXPECT_NE(action.eKind, ActionKind::LiangDao) << "its draws would go out into 81";
        EXPECT_NE(action.nTile, 81);
        Round after = round;
        ASSERT_TRUE(after.apply(action).bOk);
        EXPECT_NE(after.result().nWinner, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SkilledBotSafety,
    ::testing::Values(
        // 81 is the loneliest tile, and the fastest discard.
        SafetyCase{"lone_honour", "31 32 33 34 35 36 51 52 53 55 56 58 59", "81"},
        // Throwing 81 would leave a ready hand with more waits.
        SafetyCase{"wider_wait", "34 34 34 36 36 36 38 38 38 54 54 54 39", "81"},
        // A pair of 81: breaking it is the fastest way on.
        SafetyCase{"pair_of_it", "81 31 32 33 52 53 54 56 57 58 55 55 39", "81"}),
    test::CaseName());

// The fewest steps from ready, then the most unseen useful tiles, counted the long way: every
// discard, every tile that could come, the shanten of each.
std::pair<int, int> bestByBruteForce(const Round& round, int nSeat)
{
    TileCounts hand(round.seat(nSeat).vecHand);
    TileCounts seen = hand;
    for (int s = 0; s < kSeats; ++s)
        for (Tile tile : round.seat(s).vecDiscards) seen.add(tile);
    std::pair<int, int> best{INT_MAX, 0};
    for (Tile out : allTileKinds()) {
        if (hand[out] == 0) continue;
        TileCounts rest = hand;
        rest.remove(out);
        const int nShanten = shanten(rest, 0);
        int nUseful = 0;
        for (Tile in : allTileKinds()) {
            TileCounts more = rest;
            more.add(in);
            if (shanten(more, 0) < nShanten) nUseful += kCopiesPerKind - seen[in];
        }
        if (nShanten < best.first || (nShanten == best.first && nUseful > best.second))
            best = {nShanten, nUseful};
    }
    return best;
}

struct DiscardCase {
    const char* pName;
    const char* pBanker; // 14 tiles
};

class SkilledBotDiscards : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(SkilledBotDiscards, KeepTheMostUsefulTilesAmongTheFastest)
{
    TableSetup t;
    t.arrHands = {tiles(GetParam().pBanker), tiles("34 34 34 36 36 36 38 38 38 54 54 54 39"),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    Round round = t.startedRound();
    const std::pair<int, int> best = bestByBruteForce(round, 0);
    for (BotLevel eLevel : kSkilled) {
        SCOPED_TRACE(botLevelName(eLevel));
        if (eLevel == BotLevel::Hard && best.first == 1) continue; // it looks further (below)
        Action action = decided(round, 0, eLevel);
        if (action.eKind == ActionKind::LiangDao) continue; // a ready hand laid down
        ASSERT_EQ(action.eKind, ActionKind::Discard);
        ASSERT_TRUE(Round(round).apply(action).bOk);
        TileCounts rest(round.seat(0).vecHand);
        rest.remove(action.nTile);
        EXPECT_EQ(shanten(rest, 0), best.first) << action.nTile;
        // The discard itself reaches the best count.
        TileCounts seen(round.seat(0).vecHand);
        int nUseful = 0;
        for (Tile in : allTileKinds()) {
            TileCounts more = rest;
            more.add(in);
            if (shanten(more, 0) < best.first) nUseful += kCopiesPerKind - seen[in];
        }
        EXPECT_EQ(nUseful, best.second) << action.nTile;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SkilledBotDiscards,
    ::testing::Values(
        // Keep the open 34-35 over the closed 31-33.
        DiscardCase{"open_over_closed", "31 33 34 35 51 52 53 55 56 57 53 53 71 91"},
        DiscardCase{"two_away", "31 32 34 36 37 39 51 52 55 57 58 71 81 91"},
        DiscardCase{"ready_choice", "31 32 33 35 36 37 52 53 54 56 57 51 51 91"},
        DiscardCase{"honour_pairs", "71 71 81 81 91 33 35 37 52 54 56 58 59 39"}),
    test::CaseName());

// One step from ready, counted the long way: for every tile that could come, weighted by its
// unseen copies, the most unseen winning tiles of a ready hand it leaves after a discard.
int waitsOneDrawAhead(const TileCounts& rest, const TileCounts& unseen)
{
    int nSum = 0;
    for (Tile in : allTileKinds()) {
        TileCounts more = rest;
        more.add(in);
        int nBest = 0;
        for (Tile out : allTileKinds()) {
            if (more[out] == 0) continue;
            TileCounts ready = more;
            ready.remove(out);
            int nLive = 0;
            for (Tile w : waitingTiles(ready, TileCounts(), 0)) nLive += unseen[w] - (w == in);
            nBest = std::max(nBest, nLive);
        }
        nSum += unseen[in] * nBest;
    }
    return nSum;
}

class SkilledBotWaitsAhead : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(SkilledBotWaitsAhead, OneStepFromReadyTheHardBotKeepsTheBestWaitsAhead)
{
    TableSetup t;
    t.arrHands = {tiles(GetParam().pBanker), tiles("34 34 34 36 36 36 38 38 38 54 54 54 39"),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    Round round = t.startedRound();
    const TileCounts hand(round.seat(0).vecHand);
    TileCounts unseen;
    for (Tile tile : allTileKinds()) unseen.add(tile, kCopiesPerKind - hand[tile]);
    int nFastest = INT_MAX;
    for (Tile out : allTileKinds()) {
        if (hand[out] == 0) continue;
        TileCounts rest = hand;
        rest.remove(out);
        nFastest = std::min(nFastest, shanten(rest, 0));
    }
    ASSERT_EQ(nFastest, 1) << "one step from ready";
    int nBest = 0;
    for (Tile out : allTileKinds()) {
        TileCounts rest = hand;
        if (hand[out] == 0 || (rest.remove(out), shanten(rest, 0)) != 1) continue;
        nBest = std::max(nBest, waitsOneDrawAhead(rest, unseen));
    }
    const Action action = decided(round, 0, BotLevel::Hard);
    ASSERT_EQ(action.eKind, ActionKind::Discard);
    TileCounts rest = hand;
    rest.remove(action.nTile);
    EXPECT_EQ(shanten(rest, 0), 1) << action.nTile;
    EXPECT_EQ(waitsOneDrawAhead(rest, unseen), nBest) << action.nTile;
    // The normal bot keeps more useful tiles instead.
    const Action normal = decided(round, 0, BotLevel::Normal);
    EXPECT_NE(normal.nTile, action.nTile);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SkilledBotWaitsAhead,
    ::testing::Values(
        // Throwing 59 keeps 24 useful tiles, 39 only 18 but better waits once ready.
        DiscardCase{"four_of_a_kind", "33 34 38 39 52 53 54 55 56 57 57 57 57 59"},
        DiscardCase{"triplet_and_runs", "31 32 33 34 35 37 39 53 54 56 56 57 57 57"},
        DiscardCase{"lone_honour_kept", "36 37 38 52 53 53 54 55 55 56 57 58 59 81"}),
    test::CaseName());

struct ClaimCase {
    const char* pName;
    const char* pSeat1;
    ActionKind eExpected;
};

class SkilledBotClaims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(SkilledBotClaims, ClaimOnlyWhenNoSlower)
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 34 35 36 37 38 39 51 52 53 59 81"), tiles(GetParam().pSeat1),
                  tiles("32 33 34 55 56 57 59 59 59 91 91 91 39")};
    Round round = t.startedRound();
    ASSERT_TRUE(round.apply({ActionKind::Discard, 0, 81, {}}).bOk);
    for (BotLevel eLevel : kSkilled) {
        SCOPED_TRACE(botLevelName(eLevel));
        EXPECT_EQ(decided(round, 1, eLevel).eKind, GetParam().eExpected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Discards, SkilledBotClaims,
    ::testing::Values(
        ClaimCase{"wins_when_it_can", "31 32 33 52 53 54 56 57 58 71 71 71 81", ActionKind::Hu},
        ClaimCase{"pengs_to_get_ready", "81 81 31 32 33 51 52 53 55 56 57 71 91", ActionKind::Peng},
        ClaimCase{"keeps_its_seven_pairs", "81 81 52 52 54 54 56 56 58 58 71 91 31",
                  ActionKind::Pass},
        // Ready already on 81 and 58 via the pair; a peng would break the wait it has.
        ClaimCase{"no_peng_that_slows", "81 81 31 32 33 51 52 53 55 56 57 58 58", ActionKind::Hu}),
    test::CaseName());

// Seat 0 either discards 91 or lays down on it (waiting on 81, 71 covered); seat 1 then draws
// 91 and may lay down by throwing it.
struct LiangDaoCase {
    const char* pName;
    bool bOpponentDown;
    const char* pSeat1;
    bool bHardLaysDown;
};

class SkilledBotLiangDao : public ::testing::TestWithParam<LiangDaoCase> {};

TEST_P(SkilledBotLiangDao, OnlyTheHardBotLaysDownAndOnlyWhenItPays)
{
    const LiangDaoCase& c = GetParam();
    TableSetup t;
    t.arrHands = {tiles("31 32 33 51 52 53 55 56 57 71 71 71 81 91"), tiles(c.pSeat1),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    t.vecDraws = tiles("91");
    Round round = t.startedRound();
    const Action first = c.bOpponentDown ? Action{ActionKind::LiangDao, 0, 91, {71}}
                                         : Action{ActionKind::Discard, 0, 91, {}};
    ASSERT_TRUE(round.apply(first).bOk);
    ASSERT_EQ(round.turnSeat(), 1);
    ASSERT_TRUE(round.offer(1).bLiangDao);
    for (BotLevel eLevel : kSkilled) {
        SCOPED_TRACE(botLevelName(eLevel));
        const Action action = decided(round, 1, eLevel);
        const bool bExpected = eLevel == BotLevel::Hard && c.bHardLaysDown;
        EXPECT_EQ(action.eKind, bExpected ? ActionKind::LiangDao : ActionKind::Discard);
        EXPECT_EQ(action.nTile, 91) << "the hand stays ready either way";
        ASSERT_TRUE(Round(round).apply(action).bOk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, SkilledBotLiangDao,
    ::testing::Values(
        // Ready on 54 and 57, eight copies unseen.
        LiangDaoCase{"wide_wait", false, "31 32 33 34 35 36 51 52 53 55 56 39 39", true},
        // Ready on 56 alone: four copies.
        LiangDaoCase{"narrow_wait", false, "31 32 33 34 35 36 51 52 53 55 57 39 39", false},
        // Seat 0 waits on 81 and three copies may come: a draw could be one.
        LiangDaoCase{"opponent_waits_live", true, "31 32 33 34 35 36 51 52 53 55 56 39 39", false},
        // Seat 1 holds the other three 81s: nothing it draws can feed seat 0.
        LiangDaoCase{"opponent_waits_dead", true, "81 81 81 31 32 33 34 35 36 55 56 39 39", true}),
    test::CaseName());

// Every seat still asked about a discard lets it go.
void passOthers(Round& round)
{
    while (round.phase() == Phase::Claims)
        ASSERT_TRUE(round.apply({ActionKind::Pass, round.awaitedSeats().front(), kNoTile, {}}).bOk);
}

TEST(SkilledBotGang, NeverAddsToAPengATileALaidDownHandCouldRob)
{
    TableSetup t;
    t.arrHands = {tiles("52 31 34 38 39 51 54 57 59 71 71 81 81 91"),
                  tiles("52 52 32 33 34 36 37 38 55 56 57 39 91"),
                  tiles("31 32 33 35 36 37 55 56 57 58 58 53 54")};
    t.vecDraws = tiles("81 35 52");
    Round round = t.startedRound();
    ASSERT_TRUE(round.apply({ActionKind::Discard, 0, 52, {}}).bOk);
    ASSERT_TRUE(round.apply({ActionKind::Peng, 1, kNoTile, {}}).bOk);
    passOthers(round);
    ActionResult pengDiscard = round.apply({ActionKind::Discard, 1, 91, {}});
    ASSERT_TRUE(pengDiscard.bOk) << pengDiscard.strReason;
    ASSERT_TRUE(round.apply({ActionKind::LiangDao, 2, 81, {}}).bOk);
    passOthers(round);
    const std::vector<Tile> vecWaits = round.waits(2);
    ASSERT_EQ(vecWaits, (std::vector<Tile>{52, 55, 58}));
    ASSERT_TRUE(round.apply({ActionKind::Discard, 0, 35, {}}).bOk);
    passOthers(round);
    ASSERT_EQ(round.turnSeat(), 1);
    ASSERT_TRUE(round.offer(1).bMingGang) << "seat 1 drew the fourth 52";
    EXPECT_EQ(Bot::decide(round, 1)->eKind, ActionKind::MingGang) << "the plain bot adds it";
    for (BotLevel eLevel : kSkilled) {
        SCOPED_TRACE(botLevelName(eLevel));
        Action action = decided(round, 1, eLevel);
        EXPECT_NE(action.eKind, ActionKind::MingGang);
        EXPECT_EQ(std::count(vecWaits.begin(), vecWaits.end(), action.nTile), 0) << action.nTile;
    }
}

// Seeded rounds of the three levels at one table: every move is legal and every round ends,
// no skilled bot ever chooses a tile a laid-down hand wins on while it holds another, and none
// lays down while a laid-down hand's winning tile may still come.
TEST(SkilledBotPlay, EveryMoveIsLegalAndNeverIntoALaidDownWait)
{
    constexpr int kMaxMoves = 400;
    const BotLevel arrLevels[kSeats] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};
    int nLaidDownSeen = 0, nHardLiangDao = 0;
    for (std::uint64_t nSeed = 1; nSeed <= 150; ++nSeed) {
        Round round(RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
        round.start();
        for (int nMove = 0; !round.isOver(); ++nMove) {
            ASSERT_LT(nMove, kMaxMoves) << "seed " << nSeed << ": the round does not end";
            const int nSeat = round.awaitedSeats().front();
            const BotLevel eLevel = arrLevels[(nSeat + nSeed) % kSeats];
            std::optional<Action> action = Bot::decide(round, nSeat, eLevel);
            ASSERT_TRUE(action.has_value());
            if (eLevel != BotLevel::Easy && action->eKind == ActionKind::LiangDao) {
                EXPECT_EQ(TableView::of(round, nSeat).liveDanger(), 0)
                    << "seed " << nSeed << " seat " << nSeat << " laid down into live waits";
                nHardLiangDao += eLevel == BotLevel::Hard;
            }
            if (eLevel != BotLevel::Easy && action->eKind == ActionKind::Discard) {
                TileCounts danger;
                for (int s = 0; s < kSeats; ++s)
                    if (s != nSeat && round.seat(s).bLiangDao)
                        for (Tile tile : round.waits(s)) danger.add(tile);
                nLaidDownSeen += danger.total() > 0;
                bool bSafeHeld = false;
                for (Tile tile : round.seat(nSeat).vecHand) bSafeHeld |= danger[tile] == 0;
                EXPECT_FALSE(bSafeHeld && danger[action->nTile] > 0)
                    << "seed " << nSeed << " seat " << nSeat << " threw " << action->nTile;
            }
            ActionResult result = round.apply(*action);
            ASSERT_TRUE(result.bOk) << "seed " << nSeed << ": " << actionName(action->eKind)
                                    << " refused: " << result.strReason;
        }
    }
    EXPECT_GT(nLaidDownSeen, 100) << "the rounds put the rule to the test";
    EXPECT_GT(nHardLiangDao, 10) << "the hard bot lays down when it pays";
}

} // namespace
} // namespace rules

// Bots play whole rounds against each other: every move must be accepted, no tile may
// appear or vanish, and every round's scores must balance.
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "TableSetup.h"
#include "rules/Bot.h"

namespace rules {
namespace {

constexpr int kRounds = 1000;
// Turns a round that never ends into a failed test instead of a hang.
constexpr int kMaxMovesPerRound = 400;

bool isFullSet(const TileCounts& counts)
{
    for (int i = 0; i < kTileKinds; ++i)
        if (counts.at(i) != kCopiesPerKind) return false;
    return true;
}

struct Tally {
    int nWins = 0;
    int nLiangDao = 0;
    int nGangs = 0;
};

// Returns void because the ASSERT macros need it. A failed one leaves just this function, so the
// caller has to check HasFatalFailure() before it reads the result.
void playOneRound(Round& round, Tally& tally)
{
    round.start();
    ASSERT_TRUE(isFullSet(test::census(round)));
    for (int nMove = 0; !round.isOver(); ++nMove) {
        ASSERT_LT(nMove, kMaxMovesPerRound) << "the round does not end";
        std::vector<int> vecAwaited = round.awaitedSeats();
        ASSERT_FALSE(vecAwaited.empty()) << "a running round waits for nobody";
        // When several seats may answer, they are asked one at a time, front first, and the list
        // is read again after each move.
        std::optional<Action> action = Bot::decide(round, vecAwaited.front());
        ASSERT_TRUE(action.has_value());
        ActionResult result = round.apply(*action);
        ASSERT_TRUE(result.bOk) << actionName(action->eKind) << " refused: " << result.strReason;
        ASSERT_TRUE(isFullSet(test::census(round))) << "after " << actionName(action->eKind);
        for (const Event& event : result.vecEvents) {
            // Each comparison gives 0 or 1, so a matching event adds one.
            tally.nLiangDao += event.eKind == EventKind::LiangDao;
            tally.nGangs += event.eKind == EventKind::AnGang ||
                event.eKind == EventKind::MingGang || event.eKind == EventKind::FangGang;
        }
    }
}

TEST(BotPlay, ThousandRoundsStayLegalCompleteAndBalanced)
{
    Tally tally;
    int nBanker = 0;
    for (int r = 0; r < kRounds; ++r) {
        // The first value runs 1, 2, 3, 1 and so on, the banker comes from the round before, and
        // the third value differs for each r.
        Round round(RoundConfig{r % 3 + 1, nBanker, 20261223u + static_cast<std::uint64_t>(r)});
        playOneRound(round, tally);
        if (HasFatalFailure()) FAIL() << "round " << r;
        const RoundResult& result = round.result();
        int nSum = 0;
        for (const SeatResult& seat : result.arrSeats) nSum += seat.nTotal;
        ASSERT_EQ(nSum, 0) << "round " << r;
        tally.nWins += result.nWinner >= 0;
        nBanker = result.nNextBanker;
    }
    // The bots must reach the interesting parts of the rules, not just pass.
    EXPECT_GT(tally.nWins, kRounds / 2);
    EXPECT_GT(tally.nLiangDao, 0);
    EXPECT_GT(tally.nGangs, 0);
}

// Moves a careless or hostile client might send: any kind, any seat, any code.
Action randomAction(std::mt19937& rng, const Round& round)
{
    static constexpr ActionKind kKinds[] = {
        ActionKind::Discard,  ActionKind::ZiMoHu,   ActionKind::AnGang,
        ActionKind::MingGang, ActionKind::LiangDao, ActionKind::Peng,
        ActionKind::FangGang, ActionKind::Hu,       ActionKind::QiangGangHu};
    // The seat runs from -1 to 3, so both ends lie outside the table. The cast comes before the
    // subtraction because rng() is unsigned and 0 - 1 would wrap.
    Action action{kKinds[rng() % std::size(kKinds)], static_cast<int>(rng() % 5) - 1, 0, {}};
    // Picked apart from the acting seat, so the tile may well be one that the acting seat does not
    // hold.
    const SeatState& seat = round.seat(static_cast<int>(rng() % kSeats));
    // Mostly tiles some seat holds, sometimes any number at all.
    action.nTile = rng() % 4 == 0 || seat.vecHand.empty()
        ? static_cast<Tile>(rng() % 100) - 5
        : seat.vecHand[rng() % seat.vecHand.size()];
    if (rng() % 2 == 0) action.vecCover.push_back(tileAt(static_cast<int>(rng() % kTileKinds)));
    return action;
}

TEST(BotPlay, RefusedMovesChangeNothing)
{
    // The fixed seed gives the same moves on each run.
    std::mt19937 rng(1234);
    for (int r = 0; r < 200; ++r) {
        Round round(RoundConfig{1, r % kSeats, 555u + static_cast<std::uint64_t>(r)});
        round.start();
        while (!round.isOver()) {
            for (int k = 0; k < 4; ++k) {
                // Copied anew for each try, because a random move that turns out legal changes the
                // state.
                std::array<SeatState, kSeats> arrBefore{round.seat(0), round.seat(1),
                                                        round.seat(2)};
                std::vector<int> vecAwaited = round.awaitedSeats();
                ActionResult result = round.apply(randomAction(rng, round));
                if (result.bOk) continue; // a legal move after all
                ASSERT_FALSE(result.strReason.empty());
                ASSERT_TRUE(result.vecEvents.empty());
                for (int s = 0; s < kSeats; ++s) ASSERT_EQ(round.seat(s), arrBefore[s]);
                ASSERT_EQ(round.awaitedSeats(), vecAwaited);
            }
            // A random move can end the round, and front() on the then empty list of awaited seats
            // would be undefined.
            if (round.isOver()) break;
            ASSERT_TRUE(isFullSet(test::census(round)));
            ASSERT_TRUE(round.apply(*Bot::decide(round, round.awaitedSeats().front())).bOk);
        }
    }
}

} // namespace
} // namespace rules

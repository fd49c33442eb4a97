// Scripted rounds on known walls: turn order, refusals, claim priority, robbing a gang,
// Liang Dao play, gangs and the end of the wall.
#include <gtest/gtest.h>

#include <ostream>

#include "TableSetup.h"
#include "rules/Round.h"

namespace rules {
namespace {

using test::census;
using test::TableSetup;
using test::tiles;

// The defaults let a Pass, Hu or Peng be written with just a kind and a seat. A discard or gang
// adds its tile, and the Liang Dao move in these tests is the one that also names tiles to cover.
Action act(ActionKind eKind, int nSeat, Tile nTile = kNoTile, std::vector<Tile> vecCover = {})
{
    return {eKind, nSeat, nTile, std::move(vecCover)};
}

// Applies a move that must be accepted and returns its events.
std::vector<Event> play(Round& round, const Action& action)
{
    ActionResult result = round.apply(action);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. A
    // refused move is therefore reported with its reason and the script runs on, so the first
    // failure in the output is the one to read.
    EXPECT_TRUE(result.bOk) << actionName(action.eKind) << " by " << action.nSeat << ": "
                            << result.strReason;
    // After each accepted move every tile kind must still add up to its full number of copies. A
    // claimed tile that is lost, or left in the discards as well as put in the meld, is caught at
    // the move that did it.
    for (int i = 0; i < kTileKinds; ++i)
        EXPECT_EQ(census(round).at(i), kCopiesPerKind) << "tile " << tileAt(i);
    return result.vecEvents;
}

// Reduces the events to their kinds, so one comparison checks which events came, how many and in
// what order.
std::vector<EventKind> kinds(const std::vector<Event>& vecEvents)
{
    std::vector<EventKind> vec;
    for (const Event& e : vecEvents) vec.push_back(e.eKind);
    return vec;
}

int totalOf(const Round& round, int nSeat) { return round.result().arrSeats[nSeat].nTotal; }

// Seat 1 can peng 81 and seat 2 wins on it.
TableSetup claimTable()
{
    TableSetup t;
    // Seat 0 is dealt 14 tiles and so begins with a discard, the others 13. All four 81s are in
    // the hands: one to throw, a pair in seat 1, and a lone one in seat 2, whose four sets are
    // complete and lack just the pair.
    t.arrHands = {tiles("31 32 33 34 35 36 37 38 39 51 52 53 59 81"),
                  tiles("81 81 52 52 54 54 56 56 58 58 71 91 31"),
                  tiles("31 32 33 55 56 57 71 71 71 91 91 91 81")};
    return t;
}

// Offers are kept between moves: every seat's offer read before a move must not outlive it.
TEST(RoundTurns, KeptOffersFollowEveryMove)
{
    Round round = claimTable().startedRound();
    // Captures the round by reference, so each call asks for the offers as they stand after the
    // latest move.
    auto kindsNow = [&round] {
        return std::vector<OfferKind>{round.offer(0).eKind, round.offer(1).eKind,
                                      round.offer(2).eKind};
    };
    EXPECT_EQ(kindsNow(),
              (std::vector<OfferKind>{OfferKind::AfterDraw, OfferKind::None, OfferKind::None}));
    // Seat 0 holds no 55. The refused move must leave its offer as it was.
    EXPECT_FALSE(round.apply(act(ActionKind::Discard, 0, 55)).bOk);
    EXPECT_EQ(round.offer(0).eKind, OfferKind::AfterDraw);
    play(round, act(ActionKind::Discard, 0, 81));
    EXPECT_EQ(
        kindsNow(),
        (std::vector<OfferKind>{OfferKind::None, OfferKind::OnDiscard, OfferKind::OnDiscard}));
    EXPECT_TRUE(round.offer(1).bPeng);
    EXPECT_TRUE(round.offer(2).bFangPaoHu);
    // Giving up the win withdraws seat 2's offer but must leave seat 1's peng open.
    play(round, act(ActionKind::Pass, 2));
    EXPECT_EQ(kindsNow(),
              (std::vector<OfferKind>{OfferKind::None, OfferKind::OnDiscard, OfferKind::None}));
    // Seat 2 has already answered, so the peng takes effect at once and seat 1 is asked for a
    // discard.
    play(round, act(ActionKind::Peng, 1));
    EXPECT_EQ(kindsNow(),
              (std::vector<OfferKind>{OfferKind::None, OfferKind::AfterPeng, OfferKind::None}));
}

TEST(RoundTurns, RefuseMovesOutOfTurnAndTilesNotHeld)
{
    Round round = claimTable().startedRound();
    ASSERT_EQ(round.phase(), Phase::Turn);
    EXPECT_EQ(round.turnSeat(), 0);
    EXPECT_EQ(round.seat(0).vecHand.size(), 14u);
    EXPECT_EQ(round.seat(1).vecHand.size(), 13u);
    struct Refused {
        Action action;
        const char* pReason;
    };
    // All six run against the same untouched round, so each row also relies on the earlier
    // refusals having changed nothing. Seat 0 holds a single 31, hence no gang. Seat 1's peng is
    // refused as out of turn because no discard is lying open yet.
    const Refused kRefused[] = {
        {act(ActionKind::Discard, 1, 81), "not your turn"},
        {act(ActionKind::Discard, 0, 55), "tile not in hand"},
        {act(ActionKind::Peng, 1), "not your turn"},
        {act(ActionKind::ZiMoHu, 0), "the hand does not win"},
        {act(ActionKind::AnGang, 0, 31), "no concealed gang of that tile"},
        {act(ActionKind::Discard, 5, 31), "no such seat"},
    };
    for (const Refused& r : kRefused) {
        ActionResult result = round.apply(r.action);
        EXPECT_FALSE(result.bOk);
        EXPECT_EQ(result.strReason, r.pReason);
        EXPECT_TRUE(result.vecEvents.empty());
    }
    play(round, act(ActionKind::Discard, 0, 81));
    // Two different refusals while claims are open: seat 0 threw the tile and has nothing to
    // answer, whereas seat 1 is being asked but may not reply with a discard.
    EXPECT_EQ(round.apply(act(ActionKind::Peng, 0)).strReason, "nothing to answer");
    EXPECT_EQ(round.apply(act(ActionKind::Discard, 1, 31)).strReason,
              "only a claim or a pass answers now");
}

TEST(RoundClaims, AWinBeatsAnEarlierPeng)
{
    Round round = claimTable().startedRound();
    play(round, act(ActionKind::Discard, 0, 81));
    ASSERT_EQ(round.phase(), Phase::Claims);
    EXPECT_TRUE(round.offer(1).bPeng);
    EXPECT_TRUE(round.offer(2).bFangPaoHu);
    // Seat 1 does have an offer here, the peng, so the refusal must come from its hand and not
    // from its turn.
    EXPECT_TRUE(round.apply(act(ActionKind::Hu, 1)).strReason ==
                "the hand does not win on that tile");
    EXPECT_TRUE(play(round, act(ActionKind::Peng, 1)).empty()); // waits for the seat that can win
    EXPECT_EQ(round.awaitedSeats(), std::vector<int>{2});
    // The win settles the claims and the peng that was held back is dropped: no Peng event appears
    // among the results.
    std::vector<Event> vecEvents = play(round, act(ActionKind::Hu, 2));
    EXPECT_EQ(kinds(vecEvents),
              (std::vector<EventKind>{EventKind::FangPaoHu, EventKind::RoundOver}));
    ASSERT_TRUE(round.isOver());
    const RoundResult& result = round.result();
    EXPECT_EQ(result.eEnd, EndType::Discard);
    EXPECT_EQ(result.nWinner, 2);
    EXPECT_EQ(result.arrSeats[0].ePao, PaoFlag::Discarder);
    EXPECT_EQ(result.arrSeats[1].ePao, PaoFlag::None);
    EXPECT_EQ(result.arrSeats[2].ePao, PaoFlag::WonOnDiscard);
    // Triplets of 71 and 91 with the pair of 81 completed by the claim. The rate of 4 is paid by
    // the discarder alone, which gives -4, 0, 4.
    EXPECT_TRUE(result.arrSeats[2].types.test(static_cast<int>(HandType::XiaoSanYuan)));
    EXPECT_EQ(result.arrSeats[2].nTypeRate, 4);
    EXPECT_EQ((SeatScores{totalOf(round, 0), totalOf(round, 1), totalOf(round, 2)}),
              (SeatScores{-4, 0, 4}));
    // The 13 tiles held plus the one won on.
    EXPECT_EQ(result.arrSeats[2].vecHand.size(), 14u);
    EXPECT_TRUE(round.seat(0).vecDiscards.empty()); // the won tile left the discards
    EXPECT_EQ(result.nNextBanker, 2);
}

// Seats 1 and 2 both win on 81.
struct DoubleWinCase {
    const char* pName;
    // Played in this order after seat 0 throws 81. The last one has to end the round.
    std::vector<Action> vecAnswers;
    int nWinner;

    // gtest finds this by argument-dependent lookup and prints the case name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const DoubleWinCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class RoundDoubleWin : public ::testing::TestWithParam<DoubleWinCase> {};

TEST_P(RoundDoubleWin, TheSeatNextAfterTheDiscarderTakesIt)
{
    TableSetup t;
    // Seats 1 and 2 each hold four complete sets and a lone 81, so the 81 that seat 0 throws gives
    // either of them the pair.
    t.arrHands = {tiles("31 32 33 34 35 36 37 38 39 51 52 53 59 81"),
                  tiles("31 32 33 52 53 54 56 57 58 71 71 71 81"),
                  tiles("34 35 36 55 56 57 91 91 91 39 39 39 81")};
    Round round = t.startedRound();
    play(round, act(ActionKind::Discard, 0, 81));
    for (const Action& answer : GetParam().vecAnswers) play(round, answer);
    ASSERT_TRUE(round.isOver());
    EXPECT_EQ(round.result().nWinner, GetParam().nWinner);
}

// In the first case seat 2 is never heard, since it could not outrank seat 1. In the second its Hu
// is held and then loses to seat 1's. In the third the held Hu takes effect as soon as seat 1
// passes, without seat 2 being asked again.
INSTANTIATE_TEST_SUITE_P(
    Answers, RoundDoubleWin,
    ::testing::Values(DoubleWinCase{"nearer_seat_wins_at_once", {act(ActionKind::Hu, 1)}, 1},
                      DoubleWinCase{"farther_seat_waits_for_the_nearer",
                                    {act(ActionKind::Hu, 2), act(ActionKind::Hu, 1)},
                                    1},
                      DoubleWinCase{"farther_seat_wins_when_the_nearer_passes",
                                    {act(ActionKind::Hu, 2), act(ActionKind::Pass, 1)},
                                    2}),
    test::CaseName());

TEST(RoundClaims, APengTakesTheTurnAndTheDiscard)
{
    TableSetup t = claimTable();
    // A 34 in place of the 81 leaves seat 2 with no use for the discard, so seat 1 is the only one
    // to answer and its peng need not wait.
    t.arrHands[2] = tiles("31 32 33 55 56 57 71 71 71 91 91 91 34");
    t.vecDraws = tiles("38");
    Round round = t.startedRound();
    play(round, act(ActionKind::Discard, 0, 81));
    EXPECT_FALSE(round.offer(2).any());
    std::vector<Event> vecEvents = play(round, act(ActionKind::Peng, 1));
    // No Draw event follows: a peng stands in for the draw, and seat 1 goes straight to its
    // discard.
    ASSERT_EQ(kinds(vecEvents), std::vector<EventKind>{EventKind::Peng});
    EXPECT_EQ(vecEvents[0].nFromSeat, 0);
    EXPECT_TRUE(round.seat(0).vecDiscards.empty());
    ASSERT_EQ(round.seat(1).vecMelds.size(), 1u);
    EXPECT_EQ(round.seat(1).vecMelds[0].zuType(), 4);
    EXPECT_EQ(round.turnSeat(), 1);
    EXPECT_EQ(round.offer(1).eKind, OfferKind::AfterPeng);
    // 13 tiles less the two laid down with the claimed one. The discard below brings the hand to
    // 10, which with the meld counts as 13 again.
    EXPECT_EQ(round.seat(1).vecHand.size(), 11u);
    // Seat 2 could peng and gang the 71; it passes, then draws as the next seat after 1.
    play(round, act(ActionKind::Discard, 1, 71));
    EXPECT_TRUE(round.offer(2).bPeng);
    EXPECT_TRUE(round.offer(2).bFangGang);
    vecEvents = play(round, act(ActionKind::Pass, 2));
    // A pass on a discard is reported as an event, unlike a pass on the offers after one's own
    // draw, which yields none in the test below.
    ASSERT_EQ(kinds(vecEvents), (std::vector<EventKind>{EventKind::Pass, EventKind::Draw}));
    EXPECT_EQ(vecEvents[1].nSeat, 2);
    EXPECT_EQ(vecEvents[1].nTile, 38);
    // The drawn tile stays at the end of the hand and is not sorted in, where 38 would come before
    // 55. The empty wall test relies on this to throw each draw away.
    EXPECT_EQ(round.seat(2).vecHand.back(), 38);
    EXPECT_EQ(round.seat(2).nDrawn, 38);
}

TEST(RoundTurns, PassingTheOffersAfterADrawLeavesOnlyTheDiscard)
{
    TableSetup t;
    t.arrHands = {tiles("31 31 31 31 32 33 34 52 53 54 57 58 59 71"),
                  tiles("35 35 35 36 36 36 37 37 37 38 38 38 39"),
                  tiles("55 55 55 56 56 56 51 51 51 59 59 59 39")};
    Round round = t.startedRound();
    ASSERT_TRUE(round.offer(0).bAnGang);
    EXPECT_TRUE(play(round, act(ActionKind::Pass, 0)).empty());
    EXPECT_FALSE(round.offer(0).any()); // nothing to offer again
    // Seat 0 still holds all four 31s. The refusal comes from having passed, which closes the
    // offers for the rest of the turn.
    EXPECT_EQ(round.apply(act(ActionKind::AnGang, 0, 31)).strReason,
              "offers passed this turn: discard");
    play(round, act(ActionKind::Discard, 0, 71));
}

// Seat 1 pengs 35, later draws the fourth 35 and adds it; seat 2 waits on 35 (4-_-6).
TableSetup robTable()
{
    TableSetup t;
    t.arrHands = {tiles("35 31 32 33 37 38 39 52 53 54 58 58 58 81"),
                  tiles("35 35 51 51 51 56 57 58 71 71 71 59 59"),
                  tiles("34 36 52 52 52 53 54 55 81 81 91 91 91")};
    // The draws in playing order: 37 to seat 2, 31 to seat 0, the fourth 35 to seat 1, and 57 as
    // the replacement tile if the gang stands. Changing the discards in roundAtAddedGang shifts
    // who gets which.
    t.vecDraws = tiles("37 31 35 57");
    return t;
}

// Plays up to the point where seat 1 may add the fourth 35, and leaves that move to the caller.
// Seats 2 and 0 throw back what they draw, so their hands stay as dealt apart from the 35 already
// thrown, and seat 2 still waits on 35.
Round roundAtAddedGang()
{
    Round round = robTable().startedRound();
    play(round, act(ActionKind::Discard, 0, 35));
    play(round, act(ActionKind::Pass, 2)); // seat 2 could win but lets it go
    play(round, act(ActionKind::Peng, 1));
    play(round, act(ActionKind::Discard, 1, 59));
    play(round, act(ActionKind::Discard, 2, 37));
    play(round, act(ActionKind::Discard, 0, 31));
    // Checks that the script arrived where intended, so a change in the turn order shows here and
    // not as a puzzling failure in the tests built on it.
    EXPECT_EQ(round.turnSeat(), 1);
    EXPECT_TRUE(round.offer(1).bMingGang);
    EXPECT_EQ(round.offer(1).nTile, 35);
    return round;
}

TEST(RoundRobbing, TheRobbedSeatPaysForAll)
{
    Round round = roundAtAddedGang();
    std::vector<Event> vecEvents = play(round, act(ActionKind::MingGang, 1, 35));
    // The move only announces the gang. Nothing is melded, paid or drawn until the seat that could
    // win on 35 has answered.
    ASSERT_EQ(kinds(vecEvents), std::vector<EventKind>{EventKind::GangRobbable});
    EXPECT_EQ(round.phase(), Phase::RobWindow);
    Offer offer = round.offer(2);
    EXPECT_EQ(offer.eKind, OfferKind::RobGang);
    EXPECT_EQ(offer.nTile, 35);
    EXPECT_FALSE(round.offer(0).any());
    vecEvents = play(round, act(ActionKind::QiangGangHu, 2));
    EXPECT_EQ(kinds(vecEvents),
              (std::vector<EventKind>{EventKind::QiangGangHu, EventKind::RoundOver}));
    const RoundResult& result = round.result();
    EXPECT_EQ(result.eEnd, EndType::RobbedGang);
    EXPECT_EQ(result.arrSeats[1].ePao, PaoFlag::PaysForAll);
    EXPECT_EQ(result.arrSeats[2].ePao, PaoFlag::WonOnDiscard);
    HandTypeSet expected;
    expected.set(static_cast<int>(HandType::QiangGangHu)).set(static_cast<int>(HandType::Tessaly));
    // The whole set is compared, so an extra hand type fails the test as well as a missing one.
    EXPECT_EQ(result.arrSeats[2].types, expected);
    // Seat 1 pays the full 8 and seat 0 nothing. Had the gang been paid too, its -1, 2, -1 would
    // have made this -1, -6, 7.
    EXPECT_EQ((SeatScores{totalOf(round, 0), totalOf(round, 1), totalOf(round, 2)}),
              (SeatScores{0, -8, 8}));
    EXPECT_EQ(result.arrSeats[1].vecMelds[0].eKind, MeldKind::Peng); // the gang never stood
}

TEST(RoundRobbing, AnUnrobbedGangStandsAndPaysAtOnce)
{
    Round round = roundAtAddedGang();
    play(round, act(ActionKind::MingGang, 1, 35));
    // The pass closes the window, and the same move then completes the gang and draws for seat 1.
    std::vector<Event> vecEvents = play(round, act(ActionKind::Pass, 2));
    ASSERT_EQ(kinds(vecEvents),
              (std::vector<EventKind>{EventKind::Pass, EventKind::MingGang, EventKind::Draw}));
    // Both other seats pay 1, with no extra charge to seat 0, which threw the 35 that was first
    // claimed.
    EXPECT_EQ(vecEvents[1].arrScore, (SeatScores{-1, 2, -1}));
    EXPECT_EQ(vecEvents[2].nSeat, 1); // the replacement tile
    // The peng is turned into the gang in place, so it is still the first meld.
    EXPECT_EQ(round.seat(1).vecMelds[0].eKind, MeldKind::AddedGang);
    EXPECT_EQ(round.seat(1).nMingGangs, 1);
    EXPECT_EQ(round.gangScores(), (SeatScores{-1, 2, -1}));
}

TEST(RoundGangs, AConcealedGangPaysAndAWinOnItsReplacementIsGangKai)
{
    TableSetup t;
    t.arrHands = {tiles("31 31 31 31 32 33 34 52 53 54 57 58 59 71"),
                  tiles("35 35 35 36 36 36 37 37 37 38 38 38 39"),
                  tiles("55 55 55 56 56 56 51 51 51 59 59 59 39")};
    // With the four 31s melded, 32-34, 52-54 and 57-59 are complete and the lone 71 waits for its
    // pair, so this replacement tile wins.
    t.vecDraws = tiles("71");
    Round round = t.startedRound();
    EXPECT_EQ(round.offer(0).vecAnGang, std::vector<Tile>{31});
    std::vector<Event> vecEvents = play(round, act(ActionKind::AnGang, 0, 31));
    ASSERT_EQ(kinds(vecEvents), (std::vector<EventKind>{EventKind::AnGang, EventKind::Draw}));
    EXPECT_EQ(vecEvents[0].arrScore, (SeatScores{4, -2, -2}));
    EXPECT_EQ(round.seat(0).vecMelds[0].zuType(), 3);
    EXPECT_TRUE(round.offer(0).bZiMoHu);
    play(round, act(ActionKind::ZiMoHu, 0));
    const RoundResult& result = round.result();
    EXPECT_EQ(result.eEnd, EndType::SelfDrawn);
    EXPECT_EQ(result.arrSeats[0].ePao, PaoFlag::SelfDrawn);
    EXPECT_TRUE(result.arrSeats[0].types.test(static_cast<int>(HandType::GangKai)));
    EXPECT_EQ(result.arrSeats[0].nGangScore, 4);
    // The gang brings 4, -2, -2 and the self-drawn win another 4, -2, -2.
    EXPECT_EQ((SeatScores{totalOf(round, 0), totalOf(round, 1), totalOf(round, 2)}),
              (SeatScores{8, -4, -4}));
}

// The banker gangs, discards its replacement tile 39 and seat 1 wins on it: one suit, all
// triplets and gang_shang_pao make 16, which the cap of the game type may cut.
struct GangShangPaoCase {
    const char* pName;
    int nGameType;
    // The expected rate after the cap, not the uncapped product.
    int nRate;
    // Final totals, with the banker's concealed gang included.
    SeatScores arrTotals;

    friend void PrintTo(const GangShangPaoCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class RoundGangShangPao : public ::testing::TestWithParam<GangShangPaoCase> {};

TEST_P(RoundGangShangPao, IsCappedByTheGameType)
{
    const GangShangPaoCase& c = GetParam();
    TableSetup t;
    t.nGameType = c.nGameType;
    t.arrHands = {tiles("31 31 31 31 32 33 34 52 53 54 57 58 59 71"),
                  tiles("35 35 35 36 36 36 37 37 37 38 38 38 39"),
                  tiles("55 55 55 56 56 56 51 51 51 59 59 59 39")};
    t.vecDraws = tiles("39");
    Round round = t.startedRound();
    play(round, act(ActionKind::AnGang, 0, 31));
    play(round, act(ActionKind::Discard, 0, 39));
    // Seat 2 waits on 39 as well, with four triplets and a lone 39. Seat 1 sits next after the
    // discarder, so its win settles the claim without waiting for seat 2.
    play(round, act(ActionKind::Hu, 1));
    const SeatResult& winner = round.result().arrSeats[1];
    HandTypeSet expected;
    expected.set(static_cast<int>(HandType::GangShangPao))
        .set(static_cast<int>(HandType::PengPengHu))
        .set(static_cast<int>(HandType::QingYiSe));
    // The same three types are expected in every case: the cap lowers the rate but removes no type
    // from the result.
    EXPECT_EQ(winner.types, expected);
    EXPECT_EQ(winner.nTypeRate, c.nRate);
    EXPECT_EQ((SeatScores{totalOf(round, 0), totalOf(round, 1), totalOf(round, 2)}), c.arrTotals);
}

// Each total is the gang's 4, -2, -2 plus the rate moved from seat 0 to seat 1. At 8 that is 4-8,
// -2+8, -2, or -4, 6, -2. At 16 it is -12, 14, -2. Game type 3 would allow 32, so the 16 goes
// through uncut and matches game type 2.
INSTANTIATE_TEST_SUITE_P(Caps, RoundGangShangPao,
                         ::testing::Values(GangShangPaoCase{"capped_at_8", 1, 8, {-4, 6, -2}},
                                           GangShangPaoCase{"capped_at_16", 2, 16, {-12, 14, -2}},
                                           GangShangPaoCase{
                                               "under_the_cap_of_32", 3, 16, {-12, 14, -2}}),
                         test::CaseName());

TableSetup liangDaoTable()
{
    TableSetup t;
    t.arrHands = {tiles("31 32 33 51 52 53 55 56 57 71 71 71 81 91"),
                  tiles("34 34 34 36 36 36 38 38 38 54 54 54 39"),
                  tiles("35 35 35 37 37 37 59 59 59 58 58 58 39")};
    // Two rounds of draws for seats 1, 2 and 0 in turn: 32, 33, 52, then 53, 56, 81. The scripted
    // seats throw each draw straight back, so seat 0 gets a useless tile first and its winning
    // tile second.
    t.vecDraws = tiles("32 33 52 53 56 81");
    return t;
}

// Seat 0 lays its hand open covering the 71s and waits on 81; its next draw, 52, goes at once.
Round roundAfterLiangDao()
{
    Round round = liangDaoTable().startedRound();
    Offer offer = round.offer(0);
    EXPECT_TRUE(offer.bLiangDao);
    // Each choice pairs the tile to throw with the tiles that may be covered. Throwing 81 leaves a
    // wait on 91 and throwing 91 a wait on 81. The 71 triplet can be covered in both.
    std::vector<LiangDaoChoice> vecExpected = {{81, {71}}, {91, {71}}};
    EXPECT_EQ(offer.vecLiangDao, vecExpected);
    std::vector<Event> vecEvents = play(round, act(ActionKind::LiangDao, 0, 91, {71}));
    EXPECT_EQ(kinds(vecEvents),
              (std::vector<EventKind>{EventKind::LiangDao, EventKind::Discard, EventKind::Draw}));
    // Each event carries the seat as its message shows it: still holding the Liang Dao tile, then without it.
    EXPECT_EQ(vecEvents[0].seatAfter.vecHand, tiles("31 32 33 51 52 53 55 56 57 81 91"));
    // The three covered 71s are no longer in vecHand: 14 tiles less 3 make 11 while the 91 is
    // held, and 10 once it is thrown.
    EXPECT_EQ(vecEvents[1].seatAfter.vecHand, tiles("31 32 33 51 52 53 55 56 57 81"));
    EXPECT_EQ(vecEvents[1].seatAfter.vecDiscards, tiles("91"));
    EXPECT_TRUE(round.seat(0).bLiangDao);
    EXPECT_EQ(round.seat(0).vecCovered, std::vector<Tile>{71});
    EXPECT_EQ(round.seat(0).vecHand, tiles("31 32 33 51 52 53 55 56 57 81"));
    EXPECT_EQ(round.waits(0), std::vector<Tile>{81});
    play(round, act(ActionKind::Discard, 1, 32));
    // A single call runs through seat 0's whole turn: seat 2's discard, seat 0's draw, its
    // automatic discard, and seat 1's draw. Seat 0 is never asked.
    vecEvents = play(round, act(ActionKind::Discard, 2, 33));
    EXPECT_EQ(kinds(vecEvents),
              (std::vector<EventKind>{EventKind::Discard, EventKind::Draw, EventKind::Discard,
                                      EventKind::Draw}));
    EXPECT_TRUE(vecEvents[2].bAutomatic);
    EXPECT_EQ(vecEvents[2].nTile, 52);
    // This is the seat as it was at the draw. By the time the call returns the 52 has already been
    // thrown, so the event must hold its own copy and not read the live seat.
    EXPECT_EQ(vecEvents[1].seatAfter.vecHand.back(), 52);
    EXPECT_EQ(vecEvents[1].seatAfter.nDrawn, 52);
    play(round, act(ActionKind::Discard, 1, 53));
    play(round, act(ActionKind::Discard, 2, 56));
    EXPECT_EQ(round.turnSeat(), 0);
    // A winning draw stops the automatic play, because taking or declining it is a choice. Laying
    // down is not offered a second time.
    EXPECT_TRUE(round.offer(0).bZiMoHu);
    EXPECT_FALSE(round.offer(0).bLiangDao);
    // The 55 is in the hand, but after Liang Dao the drawn 81 is the one tile that may go.
    EXPECT_EQ(round.apply(act(ActionKind::Discard, 0, 55)).strReason,
              "a Liang Dao hand discards its draw");
    return round;
}

TEST(RoundLiangDao, AWinningDrawIsOfferedAndDoubled)
{
    Round round = roundAfterLiangDao();
    play(round, act(ActionKind::ZiMoHu, 0));
    const RoundResult& result = round.result();
    EXPECT_TRUE(result.arrSeats[0].bLiangDao);
    EXPECT_EQ(result.arrSeats[0].vecCovered, std::vector<Tile>{71});
    // The rate of 2 is paid by both other seats because the win is self-drawn: 2 + 2 = 4.
    EXPECT_EQ(result.arrSeats[0].nTypeRate, 2);
    EXPECT_EQ((SeatScores{totalOf(round, 0), totalOf(round, 1), totalOf(round, 2)}),
              (SeatScores{4, -2, -2}));
}

TEST(RoundLiangDao, ADeclinedWinningDrawIsDiscarded)
{
    Round round = roundAfterLiangDao();
    // After an ordinary draw a pass leaves the seat to choose its discard. Here there is nothing
    // left to choose, so the pass itself sends the 81 out.
    std::vector<Event> vecEvents = play(round, act(ActionKind::Pass, 0));
    ASSERT_FALSE(vecEvents.empty());
    EXPECT_EQ(vecEvents[0].eKind, EventKind::Discard);
    EXPECT_TRUE(vecEvents[0].bAutomatic);
    EXPECT_EQ(vecEvents[0].nTile, 81);
}

// Every seat throws its draw away and passes every offer: the wall runs out.
TEST(RoundEnd, AnEmptyWallEndsTheRoundDrawn)
{
    Round round(RoundConfig{2, 1, 77});
    round.start();
    int nDraws = 0;
    while (!round.isOver()) {
        // While the round is not over some seat must be awaited, since front() on an empty list
        // would be undefined. When several seats may claim, they are taken one per pass of the
        // loop.
        int nSeat = round.awaitedSeats().front();
        Action action = act(ActionKind::Pass, nSeat);
        // A turn needs a discard, as passing alone would not move the round on. The last tile of
        // the hand is the one just drawn.
        if (round.phase() == Phase::Turn)
            action = act(ActionKind::Discard, nSeat, round.seat(nSeat).vecHand.back());
        for (const Event& e : play(round, action)) nDraws += e.eKind == EventKind::Draw;
    }
    const RoundResult& result = round.result();
    EXPECT_EQ(result.eEnd, EndType::Exhausted);
    EXPECT_EQ(result.nWinner, -1);
    EXPECT_EQ(result.nNextBanker, 2);
    // Three hands of 13 and the banker's fourteenth tile leave the wall without a counted Draw
    // event. Every other tile must show up as exactly one.
    EXPECT_EQ(nDraws, kWallSize - 3 * 13 - 1);
    EXPECT_EQ(round.rest(), 0);
    // No seat won and no gang was made, so there is nothing to pay.
    for (const SeatResult& seat : result.arrSeats) EXPECT_EQ(seat.nTotal, 0);
}

TEST(RoundEnd, NoMovesAfterTheEnd)
{
    Round round = claimTable().startedRound();
    play(round, act(ActionKind::Discard, 0, 81));
    // Seat 1 has not yet answered with its peng when this win ends the round, so its pass below
    // arrives late and must be refused, and its open offer must be gone.
    play(round, act(ActionKind::Hu, 2));
    EXPECT_EQ(round.apply(act(ActionKind::Pass, 1)).strReason, "the round is over");
    EXPECT_TRUE(round.awaitedSeats().empty());
    EXPECT_FALSE(round.offer(1).any());
}

} // namespace
} // namespace rules

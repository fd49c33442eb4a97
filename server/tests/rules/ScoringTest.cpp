/*
 * Checks the scoring arithmetic against fixed numbers: the cap on the rate, who pays for a win and
 * who pays for a gang. Wins run as rows of one parameterised test, the rest as direct calls. Score
 * arrays are indexed by seat, and each expected one sums to zero.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TableSetup.h"
#include "rules/HandType.h"
#include "rules/Scoring.h"

namespace rules {
namespace {

TEST(Caps, DependOnTheGameType)
{
    EXPECT_EQ(cappedRate(64, 1), 8);
    EXPECT_EQ(cappedRate(64, 2), 16);
    EXPECT_EQ(cappedRate(64, 3), 32);
    // A rate below the cap passes unchanged: 4 stays 4 under a cap of 8.
    EXPECT_EQ(cappedRate(4, 1), 4);
    EXPECT_EQ(cappedRate(64, 7), 8); // an unknown game type plays with the lowest cap
}

struct PaymentCase {
    const char* pName;
    int nWinner;
    WinKind eKind;
    int nPayer;
    SeatScores arrExpected;

    friend void PrintTo(const PaymentCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class WinPayments : public ::testing::TestWithParam<PaymentCase> {};

TEST_P(WinPayments, ChargeTheRightSeats)
{
    const PaymentCase& c = GetParam();
    // The 4 is one loser's share, so a winner paid by both gets 8.
    EXPECT_EQ(winPayments(c.nWinner, c.eKind, c.nPayer, 4), c.arrExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, WinPayments,
    ::testing::Values(PaymentCase{"self_drawn_both_pay", 1, WinKind::SelfDrawn, -1, {-4, 8, -4}},
                      PaymentCase{"discarder_alone_pays", 0, WinKind::Discard, 2, {4, 0, -4}},
                      PaymentCase{
                          "robbed_seat_pays_both_shares", 2, WinKind::RobbedGang, 0, {-8, 0, 8}}),
    test::CaseName());

TEST(GangPayments, ArePaidByKind)
{
    // The meld's source seat 2 pays no more than seat 1: an added gang charges both others 1.
    EXPECT_EQ(gangPayments({52, MeldKind::AddedGang, 2}, 0), (SeatScores{2, -1, -1}));
    EXPECT_EQ(gangPayments({52, MeldKind::ConcealedGang, -1}, 1), (SeatScores{-2, 4, -2}));
    EXPECT_EQ(gangPayments({52, MeldKind::DiscardGang, 0}, 2), (SeatScores{-2, 0, 2}));
}

} // namespace
} // namespace rules

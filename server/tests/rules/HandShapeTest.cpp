/*
 * Checks the shape functions on hands small enough to verify by eye: whether a hand wins, how far
 * it is from ready, which tiles complete it and how it splits into sets. Hands are written as tile
 * strings, and sets already laid down are passed as a number, not as tiles. The win table also
 * holds shanten to the win check, since -1 must mean a complete hand and nothing else.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TableSetup.h"
#include "rules/HandShape.h"

namespace rules {
namespace {

using test::tiles;

struct ShapeCase {
    const char* pName;
    const char* pHand;
    // Each fixed set stands for three tiles of the full 14, so "71 71" beside 4 sets is a complete
    // hand.
    int nFixedSets;
    bool bWin;
    // Seven pairs also count as a win, so a row with this set has bWin set too.
    bool bSevenPairs;

    friend void PrintTo(const ShapeCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class WinShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(WinShape, IsRecognised)
{
    const ShapeCase& c = GetParam();
    TileCounts hand(tiles(c.pHand));
    EXPECT_EQ(isWinningShape(hand, c.nFixedSets), c.bWin);
    EXPECT_EQ(isSevenPairs(hand, c.nFixedSets), c.bSevenPairs);
    EXPECT_EQ(shanten(hand, c.nFixedSets) == -1, c.bWin);
}

// Four equal tiles count as two pairs, while a single fixed set rules seven pairs out.
INSTANTIATE_TEST_SUITE_P(
    Hands, WinShape,
    ::testing::Values(
        ShapeCase{"runs_and_triplet", "31 32 33 34 35 36 37 38 39 51 51 51 52 52", 0, true, false},
        ShapeCase{"seven_pairs", "31 31 33 33 35 35 52 52 54 54 71 71 81 81", 0, true, true},
        ShapeCase{"four_of_a_kind_as_two_pairs", "31 31 31 31 35 35 52 52 54 54 71 71 81 81", 0,
                  true, true},
        ShapeCase{"honours_make_no_run", "71 81 91 31 32 33 34 35 36 37 38 39 52 52", 0, false,
                  false},
        ShapeCase{"runs_do_not_cross_suits", "38 39 51 31 32 33 34 35 36 55 56 57 52 52", 0, false,
                  false},
        ShapeCase{"thirteen_tiles_win_nothing", "31 32 33 34 35 36 37 38 39 51 51 51 52", 0, false,
                  false},
        ShapeCase{"pair_beside_four_melds", "71 71", 4, true, false},
        ShapeCase{"no_seven_pairs_with_a_meld", "31 31 33 33 35 35 52 52 54 54 71", 1, false,
                  false},
        ShapeCase{"triplet_plus_run_of_same_tiles", "31 31 31 32 32 32 33 33 33 52 52 52 71 71", 0,
                  true, false}),
    test::CaseName());

// 0 means ready and each step up is one more tile to exchange. The fourth hand has one set, 57 58
// 59, and two partial ones, 37 39 and 54 55: counting down from 8, 2 for the set and 1 for each
// partial leave 4.
TEST(Shanten, CountsTilesStillMissing)
{
    EXPECT_EQ(shanten(TileCounts(tiles("31 32 33 51 52 53 55 56 57 71 71 71 81")), 0), 0);
    EXPECT_EQ(shanten(TileCounts(tiles("31 32 33 51 52 53 55 56 57 71 71 81 91")), 0), 1);
    EXPECT_EQ(shanten(TileCounts(tiles("31 31 33 33 35 35 52 52 54 54 71 71 81")), 0),
              0); // seven pairs
    EXPECT_EQ(shanten(TileCounts(tiles("31 34 37 51 54 57 59 71 81 91 39 55 58")), 0), 4);
    EXPECT_EQ(shanten(TileCounts(tiles("34 36 52 52")), 3), 0);
}

struct WaitCase {
    const char* pName;
    const char* pHand;
    // Tiles visible outside the hand. With one 81 in hand and three here no copy is left, so 81 is
    // no longer a wait.
    const char* pElsewhere;
    int nFixedSets;
    const char* pWaits;

    friend void PrintTo(const WaitCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class Waits : public ::testing::TestWithParam<WaitCase> {};

// Vectors are compared, so the waits must come in the order written, as in "33 36" for 34 35.
TEST_P(Waits, AreTheCompletingTiles)
{
    const WaitCase& c = GetParam();
    EXPECT_EQ(
        waitingTiles(TileCounts(tiles(c.pHand)), TileCounts(tiles(c.pElsewhere)), c.nFixedSets),
        tiles(c.pWaits));
}

INSTANTIATE_TEST_SUITE_P(
    Hands, Waits,
    ::testing::Values(
        WaitCase{"tessaly_gap", "31 32 33 51 52 53 57 58 59 71 71 34 36", "", 0, "35"},
        WaitCase{"two_sided", "31 32 33 51 52 53 57 58 59 71 71 34 35", "", 0, "33 36"},
        WaitCase{"single_tile", "31 32 33 51 52 53 55 56 57 71 71 71 81", "", 0, "81"},
        WaitCase{"last_copy_held_elsewhere", "31 32 33 51 52 53 55 56 57 71 71 71 81", "81 81 81",
                 0, ""},
        WaitCase{"seven_pairs_single", "31 31 33 33 35 35 52 52 54 54 71 71 81", "", 0, "81"},
        WaitCase{"with_melds", "34 36 52 52", "58 58 58 59 59 59 81 81 81", 3, "35"},
        WaitCase{"not_ready", "31 34 37 51 54 57 59 71 81 91 39 55 58", "", 0, ""}),
    test::CaseName());

TEST(Decompositions, ListEveryReading)
{
    // Three equal runs read as three triplets too.
    auto vec = decompositions(TileCounts(tiles("31 31 31 32 32 32 33 33 33 52 52 52 71 71")), 0);
    bool bAllTriplets = false;
    bool bRuns = false;
    // The nine tiles from 31 to 33 read as three triplets or as 31 32 33 three times; both
    // readings must be in the list, in whatever order.
    for (const Decomposition& d : vec) {
        bAllTriplets = bAllTriplets || (d.vecSequences.empty() && d.nPair == 71);
        bRuns = bRuns || d.vecSequences.size() == 3;
    }
    EXPECT_TRUE(bAllTriplets);
    EXPECT_TRUE(bRuns);
}

} // namespace
} // namespace rules

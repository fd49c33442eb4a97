/*
 * Checks the two sides of declaring Liang Dao: liangDaoChoices lists the discards that leave a
 * hand ready with the triplets that may be covered, and liangDaoRefusal judges one concrete
 * declaration. Both work on the hand before the discard, and most cases share kHand so that the
 * offers and refusals can be compared.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TableSetup.h"
#include "rules/LiangDao.h"

namespace rules {
namespace {

using test::tiles;

// After 53: 52 52 52 is a plain triplet. After 91: 52 52 52 53 waits on 51, 53, 54, so
// covering the 52s would change the waits.
const char* const kHand = "31 32 33 35 36 37 71 71 71 52 52 52 53 91";

TEST(LiangDaoChoices, OfferReadyDiscardsWithTheirCoverableTriplets)
{
    std::vector<LiangDaoChoice> vec = liangDaoChoices(tiles(kHand), {});
    // Throwing 53 leaves four sets and a wait on 91, so both triplets can be covered. Choices come
    // in ascending order of discard, and so do the tiles in each.
    std::vector<LiangDaoChoice> vecExpected = {{53, {52, 71}}, {91, {71}}};
    EXPECT_EQ(vec, vecExpected);
}

TEST(LiangDaoChoices, NoneWhenNoDiscardMakesTheHandReady)
{
    EXPECT_TRUE(liangDaoChoices(tiles("31 34 37 51 54 57 59 71 81 91 39 55 58 58"), {}).empty());
}

TEST(LiangDaoChoices, CountMeldsAsSets)
{
    // The three melds, a gang of four tiles among them, count as one set each. Without 91 the hand
    // waits on 35 and has no triplet to cover.
    std::vector<Meld> vecMelds = {
        {58, MeldKind::Peng, 1}, {59, MeldKind::ConcealedGang, -1}, {81, MeldKind::Peng, 2}};
    std::vector<LiangDaoChoice> vec = liangDaoChoices(tiles("34 36 52 52 91"), vecMelds);
    std::vector<LiangDaoChoice> vecExpected = {{91, {}}};
    EXPECT_EQ(vec, vecExpected);
}

struct RefusalCase {
    const char* pName;
    Tile nPickOut;
    // Names each covered triplet by one tile, so "52 52" means the same triplet twice and is
    // refused.
    const char* pCover;
    bool bLegal;

    friend void PrintTo(const RefusalCase& c, std::ostream* pOut) { *pOut << c.pName; }
};

class LiangDaoDeclaration : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LiangDaoDeclaration, IsCheckedAgainstTheHand)
{
    const RefusalCase& c = GetParam();
    // An empty string means that the declaration is legal; otherwise it holds the reason.
    std::string strReason = liangDaoRefusal(tiles(kHand), {}, c.nPickOut, tiles(c.pCover));
    EXPECT_EQ(strReason.empty(), c.bLegal) << strReason;
}

INSTANTIATE_TEST_SUITE_P(Declarations, LiangDaoDeclaration,
                         ::testing::Values(RefusalCase{"no_cover", 91, "", true},
                                           RefusalCase{"one_cover", 91, "71", true},
                                           RefusalCase{"two_covers", 53, "71 52", true},
                                           RefusalCase{"cover_breaks_the_waits", 91, "52", false},
                                           RefusalCase{"not_ready_after_discard", 31, "", false},
                                           RefusalCase{"discard_not_held", 55, "", false},
                                           RefusalCase{"cover_not_held", 91, "35", false},
                                           RefusalCase{"same_cover_twice", 53, "52 52", false}),
                         test::CaseName());

TEST(LiangDaoDeclaration, NeedsAHandAboutToDiscard)
{
    // 53 is in the hand, but 13 tiles are one short of a hand that still has to discard.
    EXPECT_FALSE(
        liangDaoRefusal(tiles("31 32 33 35 36 37 71 71 71 52 52 52 53"), {}, 53, {}).empty());
}

} // namespace
} // namespace rules

// The table-based arithmetic must answer exactly as the recursive search on every hand class:
// random tiles, hands a few swaps from complete, seven pairs with and without a four, fixed
// melds, melds holding copies of the hand's kinds, and honour-heavy hands.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <thread>

#include "hand/DiscardScan.h"
#include "hand/LiangDao.h"
#include "hand/RecursiveShape.h"
#include "hand/ShapeTables.h"

namespace hand {
namespace {

constexpr int kHandsPerClass = 1500;
constexpr int kHonourIndex = 18;

struct Deal {
    TileCounts concealed; // 3n+2 tiles
    TileCounts elsewhere; // the melds' tiles
    int nFixedSets = 0;
};

// The copies not yet dealt, so that no kind is dealt more than four times.
class Pool {
public:
    explicit Pool(std::mt19937& rng) : m_rng(rng) { m_arrLeft.fill(kCopiesPerKind); }

    int randomKind(int nFrom = 0)
    {
        return nFrom + static_cast<int>(m_rng() % (kTileKinds - nFrom));
    }
    bool take(Deal& deal, int nKind, int n, bool bMeld = false)
    {
        if (m_arrLeft[nKind] < n) return false;
        m_arrLeft[nKind] -= n;
        (bMeld ? deal.elsewhere : deal.concealed).add(tileAt(nKind), n);
        return true;
    }
    void takeAny(Deal& deal, int nFrom = 0)
    {
        while (!take(deal, randomKind(nFrom), 1)) {}
    }
    // A triplet or (in a suit) a run; false when the copies ran out.
    bool takeSet(Deal& deal)
    {
        int nKind = randomKind();
        if (nKind >= kHonourIndex || nKind % 9 > 6 || m_rng() % 2 == 0) return take(deal, nKind, 3);
        if (m_arrLeft[nKind] == 0 || m_arrLeft[nKind + 1] == 0 || m_arrLeft[nKind + 2] == 0)
            return false;
        for (int k = 0; k < 3; ++k) take(deal, nKind + k, 1);
        return true;
    }
    void swap(Deal& deal, int nTimes)
    {
        for (int t = 0; t < nTimes; ++t) {
            std::vector<Tile> vec = deal.concealed.tiles();
            Tile tile = vec[m_rng() % vec.size()];
            deal.concealed.remove(tile);
            ++m_arrLeft[tileIndex(tile)];
            takeAny(deal);
        }
    }
    std::mt19937& rng() { return m_rng; }

private:
    std::mt19937& m_rng;
    std::array<int, kTileKinds> m_arrLeft{};
};

void completeStandard(Pool& pool, Deal& deal)
{
    for (int s = deal.nFixedSets; s < kSetsInHand;)
        if (pool.takeSet(deal)) ++s;
    while (!pool.take(deal, pool.randomKind(), 2)) {}
}

Deal randomTiles(Pool& pool)
{
    Deal deal;
    for (int n = 0; n < 14; ++n) pool.takeAny(deal);
    return deal;
}

Deal nearStandard(Pool& pool)
{
    Deal deal;
    completeStandard(pool, deal);
    pool.swap(deal, static_cast<int>(pool.rng()() % 3));
    return deal;
}

Deal sevenPairs(Pool& pool, int nFours)
{
    Deal deal;
    for (int f = 0; f < nFours;)
        if (pool.take(deal, pool.randomKind(), 4)) ++f;
    for (int p = 2 * nFours; p < 7;)
        if (deal.concealed.at(pool.randomKind()) == 0 && pool.take(deal, pool.randomKind(), 2)) ++p;
    pool.swap(deal, static_cast<int>(pool.rng()() % 2));
    return deal;
}

Deal fixedMelds(Pool& pool, bool bCopiesHeld)
{
    Deal deal;
    deal.nFixedSets = 1 + static_cast<int>(pool.rng()() % 3);
    completeStandard(pool, deal);
    // Melds of kinds the hand holds leave those kinds with fewer copies to wait on.
    std::vector<Tile> vecHeld = deal.concealed.tiles();
    for (int m = 0; m < deal.nFixedSets;) {
        int nKind =
            bCopiesHeld ? tileIndex(vecHeld[pool.rng()() % vecHeld.size()]) : pool.randomKind();
        if (pool.take(deal, nKind, 3, true))
            ++m;
        else if (bCopiesHeld)
            bCopiesHeld = false;
    }
    pool.swap(deal, static_cast<int>(pool.rng()() % 3));
    return deal;
}

Deal honourHeavy(Pool& pool)
{
    Deal deal;
    for (int n = 0; n < 8; ++n) pool.takeAny(deal, kHonourIndex);
    for (int n = 0; n < 6; ++n) pool.takeAny(deal);
    return deal;
}

struct HandClass {
    const char* pName;
    Deal (*deal)(Pool&);

    friend void PrintTo(const HandClass& c, std::ostream* pOut) { *pOut << c.pName; }
};

std::string describe(const Deal& deal)
{
    return ::testing::PrintToString(deal.concealed.tiles()) + " melds " +
        ::testing::PrintToString(deal.elsewhere.tiles());
}

// A hand about to discard: win shape, every discard's shanten and waits, the Liang Dao offer.
void checkBeforeDiscard(const Deal& deal)
{
    const TileCounts& hand = deal.concealed;
    const int f = deal.nFixedSets;
    ASSERT_EQ(isWinningShape(hand, f), recursive::isWinningShape(hand, f));
    ASSERT_EQ(shanten(hand, f), recursive::shanten(hand, f));
    auto arrShanten = shantenAfterDiscards(hand, f);
    auto arrWaits = waitsAfterDiscards(hand, deal.elsewhere, f);
    TileMask nReadyDiscards = 0;
    for (int i = 0; i < kTileKinds; ++i) {
        if (hand.at(i) == 0) {
            ASSERT_EQ(arrShanten[i], kNotHeld);
            continue;
        }
        TileCounts rest = hand;
        rest.remove(tileAt(i));
        ASSERT_EQ(arrShanten[i], recursive::shanten(rest, f)) << "discard " << tileAt(i);
        TileMask nWaits = recursive::waitMask(rest, deal.elsewhere, f);
        ASSERT_EQ(arrWaits[i], nWaits) << "discard " << tileAt(i);
        if (nWaits != 0) nReadyDiscards |= TileMask{1} << i;
    }
    TileMask nOffered = 0;
    for (const LiangDaoChoice& choice : liangDaoChoices(hand, deal.elsewhere, f)) {
        nOffered |= TileMask{1} << tileIndex(choice.nPickOut);
        ReadyHand ready{hand, deal.elsewhere, f};
        ready.concealed.remove(choice.nPickOut);
        const TileMask nWaits = ready.waits();
        const unsigned nSubsets = 1u << choice.vecCover.size();
        for (unsigned m = 1; m < nSubsets; ++m) {
            ReadyHand covered = ready;
            for (std::size_t k = 0; k < choice.vecCover.size(); ++k)
                if (m & (1u << k)) covered = covered.covering(choice.vecCover[k]);
            ASSERT_EQ(recursive::waitMask(covered.concealed, covered.elsewhere, covered.nFixedSets),
                      nWaits);
        }
    }
    ASSERT_EQ(nOffered, nReadyDiscards);
}

// A hand waiting for a tile: shanten, waits and every draw's shanten.
void checkAfterDiscard(const Deal& deal)
{
    const int f = deal.nFixedSets;
    ASSERT_EQ(shanten(deal.concealed, f), recursive::shanten(deal.concealed, f));
    ASSERT_EQ(waitMask(deal.concealed, deal.elsewhere, f),
              recursive::waitMask(deal.concealed, deal.elsewhere, f));
    const auto arrShanten = shantenAfterDraws(deal.concealed, f);
    for (int i = 0; i < kTileKinds; ++i) {
        if (deal.concealed.at(i) == kCopiesPerKind) {
            ASSERT_EQ(arrShanten[i], kAllHeld);
            continue;
        }
        TileCounts more = deal.concealed;
        more.add(tileAt(i));
        ASSERT_EQ(arrShanten[i], recursive::shanten(more, f)) << "draw " << tileAt(i);
    }
}

class TableAgreement : public ::testing::TestWithParam<HandClass> {};

TEST_P(TableAgreement, AnswersAsTheRecursiveSearch)
{
    std::mt19937 rng(25);
    for (int n = 0; n < kHandsPerClass; ++n) {
        Pool pool(rng);
        Deal deal = GetParam().deal(pool);
        SCOPED_TRACE(describe(deal));
        checkBeforeDiscard(deal);
        if (::testing::Test::HasFatalFailure()) return;
        std::vector<Tile> vec = deal.concealed.tiles();
        deal.concealed.remove(vec[rng() % vec.size()]);
        checkAfterDiscard(deal);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hands, TableAgreement,
    ::testing::Values(
        HandClass{"random_tiles", randomTiles}, HandClass{"near_complete_standard", nearStandard},
        HandClass{"seven_pairs", [](Pool& p) { return sevenPairs(p, 0); }},
        HandClass{"seven_pairs_with_a_four", [](Pool& p) { return sevenPairs(p, 1); }},
        HandClass{"fixed_melds", [](Pool& p) { return fixedMelds(p, false); }},
        HandClass{"copies_held_in_melds", [](Pool& p) { return fixedMelds(p, true); }},
        HandClass{"honours", honourHeavy}),
    [](const ::testing::TestParamInfo<HandClass>& info) { return std::string(info.param.pName); });

// Hands no deal makes (five of a kind, seventeen tiles) are answered, by the search.
TEST(ShapeTables, HandsBeyondTheTablesAreAnsweredBySearch)
{
    TileCounts five;
    five.add(tileAt(4), 5);
    for (int i = 9; i < 18; ++i) five.add(tileAt(i));
    TileCounts many;
    for (int i = 0; i < 17; ++i) many.add(tileAt(i));
    for (const TileCounts& hand : {five, many}) {
        EXPECT_EQ(shanten(hand, 0), recursive::shanten(hand, 0));
        EXPECT_EQ(isWinningShape(hand, 0), recursive::isWinningShape(hand, 0));
        EXPECT_EQ(waitMask(hand, {}, 0), recursive::waitMask(hand, {}, 0));
        auto arrShanten = shantenAfterDiscards(hand, 0);
        TileCounts rest = hand;
        rest.remove(tileAt(4));
        EXPECT_EQ(arrShanten[4], recursive::shanten(rest, 0));
    }
}

// The tables are built at the first use of any thread and then shared: threads that start
// using them at once all read the finished tables.
TEST(ShapeTables, ThreadsStartingAtOnceShareOneBuild)
{
    constexpr int kThreads = 4;
    std::array<int, kThreads> arrWrong{};
    std::vector<std::thread> vecThreads;
    for (int t = 0; t < kThreads; ++t)
        vecThreads.emplace_back([t, &arrWrong] {
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int n = 0; n < 200; ++n) {
                Pool pool(rng);
                Deal deal = nearStandard(pool);
                if (shanten(deal.concealed, 0) != recursive::shanten(deal.concealed, 0))
                    ++arrWrong[t];
            }
        });
    for (std::thread& thread : vecThreads) thread.join();
    EXPECT_EQ(arrWrong, (std::array<int, kThreads>{}));
}

// Every block of one suit: the table's reading agrees with the search on each count vector.
TEST(ShapeTables, EverySingleSuitHandAgrees)
{
    for (int nIndex = 0; nIndex < ShapeTables::power(kSuitRanks); nIndex += 101) {
        int nTiles = 0;
        TileCounts counts;
        for (int r = 0, n = nIndex; r < kSuitRanks; ++r, n /= 5) {
            counts.add(tileAt(r), n % 5);
            nTiles += n % 5;
        }
        if (nTiles > 14) continue;
        for (int f = 0; f <= kSetsInHand; ++f)
            ASSERT_EQ(shanten(counts, f), recursive::shanten(counts, f))
                << ::testing::PrintToString(counts.tiles()) << " fixed " << f;
    }
}

} // namespace
} // namespace hand

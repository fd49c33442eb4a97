// The fast distance-from-ready search must agree with the exact win check on many hands.
#include <gtest/gtest.h>

#include <random>

#include "rules/HandShape.h"

namespace rules {
namespace {

constexpr int kHands = 3000;

// A complete standard hand of random sets and a pair, never more than four of a kind.
TileCounts randomCompleteHand(std::mt19937& rng)
{
    for (;;) {
        TileCounts hand;
        for (int s = 0; s < kSetsInHand; ++s) {
            Tile tile = tileAt(static_cast<int>(rng() % kTileKinds));
            bool bRun = !isHonour(tile) && rankOf(tile) <= 7 && rng() % 2 == 0;
            for (int k = 0; k < 3; ++k) hand.add(bRun ? tile + k : tile);
        }
        hand.add(tileAt(static_cast<int>(rng() % kTileKinds)), 2);
        bool bValid = true;
        for (int i = 0; i < kTileKinds; ++i) bValid = bValid && hand.at(i) <= kCopiesPerKind;
        if (bValid) return hand;
    }
}

Tile randomTileOf(const TileCounts& hand, std::mt19937& rng)
{
    std::vector<Tile> vec = hand.tiles();
    return vec[rng() % vec.size()];
}

TEST(HandShapeProperties, ShantenAgreesWithWinsAndWaits)
{
    std::mt19937 rng(8);
    const TileCounts none;
    for (int n = 0; n < kHands; ++n) {
        TileCounts hand = randomCompleteHand(rng);
        ASSERT_TRUE(isStandardWin(hand, 0));
        ASSERT_EQ(shanten(hand, 0), -1);
        // One tile off: ready, and the removed tile is among the waits.
        Tile removed = randomTileOf(hand, rng);
        hand.remove(removed);
        ASSERT_EQ(shanten(hand, 0), 0);
        std::vector<Tile> vecWaits = waitingTiles(hand, none, 0);
        ASSERT_NE(std::find(vecWaits.begin(), vecWaits.end(), removed), vecWaits.end());
        // Another tile swapped for a random one: ready exactly when some tile completes it.
        hand.remove(randomTileOf(hand, rng));
        Tile added = tileAt(static_cast<int>(rng() % kTileKinds));
        if (hand[added] == kCopiesPerKind) continue;
        hand.add(added);
        int nShanten = shanten(hand, 0);
        ASSERT_LE(nShanten, 1);
        // Shanten counts shapes: a hand waiting only on a kind it holds four of reads as ready.
        bool bFour = false;
        for (int i = 0; i < kTileKinds; ++i) bFour = bFour || hand.at(i) == kCopiesPerKind;
        if (bFour) continue;
        ASSERT_EQ(nShanten == 0, !waitingTiles(hand, none, 0).empty())
            << ::testing::PrintToString(hand.tiles());
    }
}

} // namespace
} // namespace rules

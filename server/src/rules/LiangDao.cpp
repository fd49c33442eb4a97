/*
 * Finds the discards that leave a hand ready, the triplets that may be covered with each, and the
 * reason a requested declaration is refused. Both entry points take the discard out first and
 * record the waits, then compare them with the waits after covering. Probing works on copies of
 * ReadyHand, so the seat's own tiles are untouched.
 */
#include "rules/LiangDao.h"

#include <algorithm>

#include "rules/HandShape.h"

namespace rules {

namespace {

struct ReadyHand {
    TileCounts concealed;
    TileCounts elsewhere;
    int nFixedSets = 0;

    std::vector<Tile> waits() const { return waitingTiles(concealed, elsewhere, nFixedSets); }

    // The three tiles move from concealed to elsewhere, so the number owned of each kind, which
    // waitingTiles checks against four, stays the same. One fixed set more matches the three
    // concealed tiles fewer.
    ReadyHand covering(Tile tile) const
    {
        ReadyHand next = *this;
        next.concealed.remove(tile, 3);
        next.elsewhere.add(tile, 3);
        ++next.nFixedSets;
        return next;
    }
};

ReadyHand afterDiscard(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                       Tile nPickOut)
{
    // Nothing is covered before the declaration, so only melds lie outside the hand.
    ReadyHand hand{TileCounts(vecHand), tilesOutsideHand(vecMelds, {}),
                   static_cast<int>(vecMelds.size())};
    hand.concealed.remove(nPickOut);
    return hand;
}

// hand is taken by value and covered step by step. The lists can be compared with == because
// waitingTiles returns kinds in a fixed order.
bool keepsWaits(ReadyHand hand, const std::vector<Tile>& vecCover,
                const std::vector<Tile>& vecWaits)
{
    for (Tile tile : vecCover) hand = hand.covering(tile);
    return hand.waits() == vecWaits;
}

std::vector<Tile> subset(const std::vector<Tile>& vecFrom, unsigned nMask)
{
    std::vector<Tile> vec;
    // Bit i selects element i: mask 5 takes the first and the third.
    for (std::size_t i = 0; i < vecFrom.size(); ++i)
        if (nMask & (1u << i)) vec.push_back(vecFrom[i]);
    return vec;
}

// A covered triplet must not be part of what the hand waits on: the waits stay the same.
// The player may cover any subset of what is offered, so every subset must keep the waits;
// of the sets of triplets that allow this, the largest is offered.
std::vector<Tile> coverable(const ReadyHand& hand, const std::vector<Tile>& vecWaits)
{
    std::vector<Tile> vecTriplets;
    for (Tile tile : allTileKinds())
        if (hand.concealed[tile] >= 3) vecTriplets.push_back(tile);
    // Thirteen tiles hold at most four triplets, so at most 16 masks are tried.
    const unsigned nAll = 1u << vecTriplets.size();
    std::vector<bool> vecKeeps(nAll);
    for (unsigned m = 0; m < nAll; ++m)
        vecKeeps[m] = keepsWaits(hand, subset(vecTriplets, m), vecWaits);
    unsigned nBest = 0;
    for (unsigned m = 0; m < nAll; ++m) {
        bool bAll = true;
        // (sub - 1) & m steps down through the non-empty subsets of m: 101 gives 101, 100, 001.
        // Mask 0 passes without a test, so covering nothing is the fallback.
        for (unsigned sub = m; bAll && sub > 0; sub = (sub - 1) & m) bAll = vecKeeps[sub];
        if (bAll && __builtin_popcount(m) > __builtin_popcount(nBest)) nBest = m;
    }
    return subset(vecTriplets, nBest);
}

} // namespace

std::vector<LiangDaoChoice> liangDaoChoices(const std::vector<Tile>& vecHand,
                                            const std::vector<Meld>& vecMelds)
{
    std::vector<LiangDaoChoice> vec;
    TileCounts held(vecHand);
    for (Tile tile : allTileKinds()) {
        if (held[tile] == 0) continue;
        ReadyHand hand = afterDiscard(vecHand, vecMelds, tile);
        if (shanten(hand.concealed, hand.nFixedSets) != 0) continue; // cheap test first
        std::vector<Tile> vecWaits = hand.waits();
        // A hand of ready shape can still wait on nothing when the seat already owns all four
        // copies of each tile it needs.
        if (!vecWaits.empty()) vec.push_back({tile, coverable(hand, vecWaits)});
    }
    return vec;
}

std::string liangDaoRefusal(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                            Tile nPickOut, const std::vector<Tile>& vecCover)
{
    if (vecHand.size() % 3 != 2) return "Liang Dao is declared with a discard";
    // This has to come before afterDiscard, which removes the tile without checking that it is
    // held.
    if (!isValidTile(nPickOut) || TileCounts(vecHand)[nPickOut] == 0)
        return "the Liang Dao tile is not in the hand";
    ReadyHand hand = afterDiscard(vecHand, vecMelds, nPickOut);
    std::vector<Tile> vecWaits = hand.waits();
    if (vecWaits.empty()) return "the hand is not ready after that discard";
    for (Tile tile : vecCover) {
        // The test runs on the hand already reduced by earlier triplets, so naming one kind twice
        // fails the second time: at most one tile of it is left.
        if (!isValidTile(tile) || hand.concealed[tile] < 3) return "a covered triplet is not held";
        hand = hand.covering(tile);
    }
    if (hand.waits() != vecWaits) return "the covered triplets change what the hand waits on";
    return {};
}

} // namespace rules

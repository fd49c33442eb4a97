#include "hand/LiangDao.h"

#include "hand/DiscardScan.h"

namespace hand {

ReadyHand ReadyHand::covering(Tile tile) const
{
    ReadyHand next = *this;
    next.concealed.remove(tile, 3);
    next.elsewhere.add(tile, 3);
    ++next.nFixedSets;
    return next;
}

namespace {

std::vector<Tile> subset(const std::vector<Tile>& vecFrom, unsigned nMask)
{
    std::vector<Tile> vec;
    for (std::size_t i = 0; i < vecFrom.size(); ++i)
        if (nMask & (1u << i)) vec.push_back(vecFrom[i]);
    return vec;
}

bool keepsWaits(ReadyHand hand, const std::vector<Tile>& vecCover, TileMask nWaits)
{
    for (Tile tile : vecCover) hand = hand.covering(tile);
    return hand.waits() == nWaits;
}

// A covered triplet must not be part of what the hand waits on: the waits stay the same.
// The player may cover any subset of what is offered, so every subset must keep the waits;
// of the sets of triplets that allow this, the largest is offered.
std::vector<Tile> coverable(const ReadyHand& hand, TileMask nWaits)
{
    std::vector<Tile> vecTriplets;
    for (Tile tile : allTileKinds())
        if (hand.concealed[tile] >= 3) vecTriplets.push_back(tile);
    const unsigned nAll = 1u << vecTriplets.size();
    std::vector<bool> vecKeeps(nAll);
    for (unsigned m = 0; m < nAll; ++m)
        vecKeeps[m] = keepsWaits(hand, subset(vecTriplets, m), nWaits);
    unsigned nBest = 0;
    for (unsigned m = 0; m < nAll; ++m) {
        bool bAll = true;
        for (unsigned sub = m; bAll && sub > 0; sub = (sub - 1) & m) bAll = vecKeeps[sub];
        if (bAll && __builtin_popcount(m) > __builtin_popcount(nBest)) nBest = m;
    }
    return subset(vecTriplets, nBest);
}

} // namespace

std::vector<LiangDaoChoice> liangDaoChoices(const TileCounts& concealed,
                                            const TileCounts& elsewhere, int nFixedSets)
{
    std::vector<LiangDaoChoice> vec;
    std::array<TileMask, kTileKinds> arrWaits =
        waitsAfterDiscards(concealed, elsewhere, nFixedSets);
    for (int i = 0; i < kTileKinds; ++i) {
        if (arrWaits[i] == 0) continue;
        ReadyHand hand{concealed, elsewhere, nFixedSets};
        hand.concealed.remove(tileAt(i));
        vec.push_back({tileAt(i), coverable(hand, arrWaits[i])});
    }
    return vec;
}

} // namespace hand

/*
 * Answers questions about a hand's shape from the block tables, or passes the same question to the
 * recursive search when BlockIndex says the tables do not apply. Standard hands and seven pairs
 * are judged separately and then joined: either one wins, the smaller distance counts, and the
 * waits are united.
 */
#include "hand/HandShape.h"

#include <algorithm>

#include "BlockIndex.h"
#include "hand/RecursiveShape.h"

namespace hand {

namespace {

// Each fixed set takes three tiles off the 14 of a full hand: one fixed set leaves 3 * 3 + 2 = 11.
bool hasStandardSize(int nTiles, int nFixedSets)
{
    return nTiles == 3 * (kSetsInHand - nFixedSets) + 2;
}

} // namespace

bool isStandardWin(const TileCounts& concealed, int nFixedSets)
{
    // The split flags do not tell how many sets there are; with this size an exact split must hold
    // the right number.
    if (!hasStandardSize(concealed.total(), nFixedSets)) return false;
    BlockIndex index(concealed);
    return index.bTables ? index.isComplete() : recursive::isStandardWin(concealed, nFixedSets);
}

bool isSevenPairs(const TileCounts& concealed, int nFixedSets)
{
    if (nFixedSets != 0 || concealed.total() != 14) return false;
    for (int i = 0; i < kTileKinds; ++i)
        if (concealed.at(i) % 2 != 0) return false;
    return true;
}

bool isWinningShape(const TileCounts& concealed, int nFixedSets)
{
    return isSevenPairs(concealed, nFixedSets) || isStandardWin(concealed, nFixedSets);
}

int sevenPairsShanten(const TileCounts& concealed)
{
    int nPairs = 0;
    for (int i = 0; i < kTileKinds; ++i) nPairs += concealed.at(i) / 2;
    // Six pairs give 0 and seven give -1; the cap keeps a larger hand from going below -1.
    return 6 - std::min(nPairs, 7);
}

int shanten(const TileCounts& concealed, int nFixedSets)
{
    BlockIndex index(concealed);
    if (!index.bTables) return recursive::shanten(concealed, nFixedSets);
    int n = shantenOf(index.total(), nFixedSets);
    if (nFixedSets == 0 && concealed.total() >= 13) n = std::min(n, sevenPairsShanten(concealed));
    return n;
}

TileMask waitMask(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets)
{
    BlockIndex index(concealed);
    if (!index.bTables) return recursive::waitMask(concealed, ownedElsewhere, nFixedSets);
    const int nTiles = concealed.total();
    const bool bStandard = hasStandardSize(nTiles + 1, nFixedSets);
    // Seven pairs wait on the one odd kind of thirteen tiles (a third copy makes a four).
    int nOdd = 0, nOddKind = -1;
    for (int i = 0; i < kTileKinds; ++i)
        if (concealed.at(i) % 2 != 0) ++nOdd, nOddKind = i;
    // With one odd kind the other tiles are all paired, so one more copy of it completes the hand;
    // more odd kinds need more than one draw.
    const bool bPairs = nFixedSets == 0 && nTiles == 13 && nOdd == 1;
    TileMask nCandidates = 0;
    // This also keeps completingKinds within its limit of fewer than four held copies.
    for (int i = 0; i < kTileKinds; ++i)
        if (concealed.at(i) + ownedElsewhere.at(i) < kCopiesPerKind)
            nCandidates |= TileMask{1} << i;
    TileMask nMask = bStandard ? index.completingKinds(nCandidates) : 0;
    if (bPairs) nMask |= TileMask{1} << nOddKind;
    return nMask & nCandidates;
}

std::vector<Tile> waitingTiles(const TileCounts& concealed, const TileCounts& ownedElsewhere,
                               int nFixedSets)
{
    return tilesOf(waitMask(concealed, ownedElsewhere, nFixedSets));
}

std::vector<Tile> tilesOf(TileMask nMask)
{
    std::vector<Tile> vec;
    for (int i = 0; i < kTileKinds; ++i)
        if (nMask & (TileMask{1} << i)) vec.push_back(tileAt(i));
    return vec;
}

} // namespace hand

/*
 * Finds the readings of a hand by trying them, without tables. Each search takes tiles of the
 * lowest kind still held out of a shared array of counts, recurses, and puts them back, so the
 * array is unchanged once a call returns. For complete hands the pair is fixed first and the rest
 * must split into sets. For the distance, BlockSearch gathers the best partial readings of each
 * block, which combine and shantenOf then judge.
 */
#include "hand/RecursiveShape.h"

#include <algorithm>

#include "hand/ShapeTables.h"

namespace hand {

namespace {

constexpr int kHonourStart = 18;

// The last start in a suit is rank 7: index 6 (37) begins 37 38 39, while a run from index 7 would
// reach into the next suit.
bool startsSequence(int index) { return index < kHonourStart && index % 9 <= 6; }

using Counts = std::array<int, kTileKinds>;

Counts toCounts(const TileCounts& counts)
{
    Counts arr{};
    for (int i = 0; i < kTileKinds; ++i) arr[i] = counts.at(i);
    return arr;
}

// Every way to read arr as sets only; each reading found is added to vecOut.
void splitIntoSets(Counts& arr, int nFrom, Decomposition& current,
                   std::vector<Decomposition>& vecOut)
{
    int i = nFrom;
    while (i < kTileKinds && arr[i] == 0) ++i;
    if (i == kTileKinds) {
        vecOut.push_back(current);
        return;
    }
    // Nothing below i is left, so a set holding kind i is a triplet of it or a run starting at it,
    // and both are tried. Three each of 31, 32 and 33 are read once as three triplets and once as
    // three runs.
    if (arr[i] >= 3) {
        arr[i] -= 3;
        current.vecTriplets.push_back(tileAt(i));
        splitIntoSets(arr, i, current, vecOut);
        current.vecTriplets.pop_back();
        arr[i] += 3;
    }
    if (startsSequence(i) && arr[i + 1] > 0 && arr[i + 2] > 0) {
        --arr[i], --arr[i + 1], --arr[i + 2];
        current.vecSequences.push_back(tileAt(i));
        splitIntoSets(arr, i, current, vecOut);
        current.vecSequences.pop_back();
        ++arr[i], ++arr[i + 1], ++arr[i + 2];
    }
}

// The same search without recording the reading: is there any?
bool canSplitIntoSets(Counts& arr, int nFrom)
{
    int i = nFrom;
    while (i < kTileKinds && arr[i] == 0) ++i;
    if (i == kTileKinds) return true;
    bool bOk = false;
    if (arr[i] >= 3) {
        arr[i] -= 3;
        bOk = canSplitIntoSets(arr, i);
        arr[i] += 3;
    }
    // The run is tried only when the triplet led nowhere; one split is enough here.
    if (!bOk && startsSequence(i) && arr[i + 1] > 0 && arr[i + 2] > 0) {
        --arr[i], --arr[i + 1], --arr[i + 2];
        bOk = canSplitIntoSets(arr, i);
        ++arr[i], ++arr[i + 1], ++arr[i + 2];
    }
    return bOk;
}

// Best partial reading of one block of kinds, found by trying every reading; combined and
// counted as the tables' readings are.
struct BlockSearch {
    Counts& arr;
    int nEnd;
    BlockValue table;

    void run(int i, int nSets, int nPartial, int nPair)
    {
        while (i < nEnd && arr[i] == 0) ++i;
        if (i == nEnd) {
            // Readings with more than four sets share the last row, which keeps the index in
            // range.
            std::int8_t& best = table[std::min(nSets, kSetsInHand)][nPair];
            best = std::max(best, static_cast<std::int8_t>(nPartial));
            return;
        }
        if (arr[i] >= 3) tryTake(i, {0, 0, 0}, 3, nSets + 1, nPartial, nPair);
        if (startsSequence(i) && arr[i + 1] > 0 && arr[i + 2] > 0)
            tryTake(i, {0, 1, 2}, 3, nSets + 1, nPartial, nPair);
        // Two equal tiles may be the hand's one pair or two thirds of a triplet. Both are tried,
        // because which is better depends on the other blocks.
        if (arr[i] >= 2) {
            if (nPair == 0) tryTake(i, {0, 0, 0}, 2, nSets, nPartial, 1);
            tryTake(i, {0, 0, 0}, 2, nSets, nPartial + 1, nPair);
        }
        // Rank 8 can still form a partial set with rank 9 though it starts no run, hence the limit
        // of 7 here against 6 in startsSequence.
        if (i < kHonourStart && i % 9 <= 7 && arr[i + 1] > 0)
            tryTake(i, {0, 1, 0}, 2, nSets, nPartial + 1, nPair);
        if (startsSequence(i) && arr[i + 2] > 0)
            tryTake(i, {0, 2, 0}, 2, nSets, nPartial + 1, nPair);
        // Tried even when a set fits, since the table needs the best reading for smaller numbers
        // of sets too. Each branch removes at least one tile, so the recursion ends.
        --arr[i]; // leave one tile of this kind unused
        run(i, nSets, nPartial, nPair);
        ++arr[i];
    }

    void tryTake(int i, std::array<int, 3> offsets, int n, int nSets, int nPartial, int nPair)
    {
        for (int k = 0; k < n; ++k) --arr[i + offsets[k]];
        run(i, nSets, nPartial, nPair);
        for (int k = 0; k < n; ++k) ++arr[i + offsets[k]];
    }
};

BlockValue searchBlock(Counts& arr, int nBegin, int nEnd)
{
    BlockSearch search{arr, nEnd, {}};
    // -1 marks a combination no reading has reached, so that 0 can mean reached with no partial
    // set.
    for (auto& row : search.table) row = {-1, -1};
    search.run(nBegin, 0, 0, 0);
    return search.table;
}

int standardShanten(const TileCounts& concealed, int nFixedSets)
{
    Counts arr = toCounts(concealed);
    BlockValue table = searchBlock(arr, 0, 9);
    table = combine(table, searchBlock(arr, 9, 18));
    // Honours form no runs, so each kind can be searched as a block of its own.
    for (int h = kHonourStart; h < kTileKinds; ++h)
        table = combine(table, searchBlock(arr, h, h + 1));
    return shantenOf(table, nFixedSets);
}

} // namespace

std::vector<Decomposition> decompositions(const TileCounts& concealed, int nFixedSets)
{
    std::vector<Decomposition> vec;
    // With the size fixed, a split without leftovers holds exactly the sets still needed; a hand
    // of another size gets an empty list.
    if (concealed.total() != 3 * (kSetsInHand - nFixedSets) + 2) return vec;
    Counts arr = toCounts(concealed);
    for (int p = 0; p < kTileKinds; ++p) {
        if (arr[p] < 2) continue;
        arr[p] -= 2;
        Decomposition current;
        current.nPair = tileAt(p);
        splitIntoSets(arr, 0, current, vec);
        arr[p] += 2;
    }
    return vec;
}

namespace recursive {

bool isStandardWin(const TileCounts& concealed, int nFixedSets)
{
    if (concealed.total() != 3 * (kSetsInHand - nFixedSets) + 2) return false;
    Counts arr = toCounts(concealed);
    for (int p = 0; p < kTileKinds; ++p) {
        if (arr[p] < 2) continue;
        arr[p] -= 2;
        bool bOk = canSplitIntoSets(arr, 0);
        arr[p] += 2;
        if (bOk) return true;
    }
    return false;
}

bool isWinningShape(const TileCounts& concealed, int nFixedSets)
{
    // recursive:: is needed on isStandardWin: lookup through the TileCounts argument would also
    // find the function of that name and signature in hand, and the call would be ambiguous.
    return hand::isSevenPairs(concealed, nFixedSets) ||
        recursive::isStandardWin(concealed, nFixedSets);
}

int shanten(const TileCounts& concealed, int nFixedSets)
{
    int n = standardShanten(concealed, nFixedSets);
    if (nFixedSets == 0 && concealed.total() >= 13) n = std::min(n, sevenPairsShanten(concealed));
    return n;
}

TileMask waitMask(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets)
{
    TileMask nMask = 0;
    TileCounts probe = concealed;
    for (int i = 0; i < kTileKinds; ++i) {
        Tile tile = tileAt(i);
        if (concealed[tile] + ownedElsewhere[tile] >= kCopiesPerKind) continue;
        probe.add(tile);
        if (recursive::isWinningShape(probe, nFixedSets)) nMask |= TileMask{1} << i;
        probe.remove(tile);
    }
    return nMask;
}

} // namespace recursive

} // namespace hand

/*
 * Works out, per kind index, the distance from ready after each discard or draw, and the waits
 * after each discard. One tile changes one block only, so the other two are combined once
 * beforehand and each candidate needs one new entry and one combine. Hands the tables cannot
 * answer go through shanten() kind by kind. waitsAfterDiscards uses the discard scan as a filter
 * before calling waitMask.
 */
#include "hand/DiscardScan.h"

#include <algorithm>

#include "BlockIndex.h"

namespace hand {

namespace {

// The reading of the two blocks a discard from nBlock leaves alone.
std::array<BlockValue, kBlocks> othersOf(const BlockIndex& index)
{
    std::array<BlockValue, kBlocks> arrValue = {index.value(0), index.value(1), index.value(2)};
    return {combine(arrValue[1], arrValue[2]), combine(arrValue[0], arrValue[2]),
            combine(arrValue[0], arrValue[1])};
}

} // namespace

std::array<std::int8_t, kTileKinds> shantenAfterDiscards(const TileCounts& concealed,
                                                         int nFixedSets)
{
    std::array<std::int8_t, kTileKinds> arr;
    arr.fill(kNotHeld);
    BlockIndex index(concealed);
    // Seven pairs count only without fixed sets and with at least 13 tiles left, the condition
    // shanten() applies to rest.
    const bool bPairs = nFixedSets == 0 && concealed.total() - 1 >= 13;
    std::array<BlockValue, kBlocks> arrOthers;
    if (index.bTables) arrOthers = othersOf(index);
    TileCounts rest = concealed;
    for (int i = 0; i < kTileKinds; ++i) {
        if (concealed.at(i) == 0) continue;
        Tile tile = tileAt(i);
        rest.remove(tile);
        if (index.bTables) {
            BlockIndex after = index;
            const int b = BlockIndex::blockOf(i);
            after.arrIndex[b] -= BlockIndex::weightOf(i);
            int n = shantenOf(combine(after.value(b), arrOthers[b]), nFixedSets);
            if (bPairs) n = std::min(n, sevenPairsShanten(rest));
            arr[i] = static_cast<std::int8_t>(n);
        } else {
            arr[i] = static_cast<std::int8_t>(shanten(rest, nFixedSets));
        }
        rest.add(tile);
    }
    return arr;
}

std::array<std::int8_t, kTileKinds> shantenAfterDraws(const TileCounts& concealed, int nFixedSets)
{
    std::array<std::int8_t, kTileKinds> arr;
    arr.fill(kAllHeld);
    BlockIndex index(concealed);
    const int nTiles = concealed.total() + 1;
    // The hand after the draw must fit too: a block of fifteen tiles has an entry of zero, which
    // would unpack as if four sets and a pair were reachable.
    const bool bTables = index.bTables && nTiles <= kMaxHandTiles;
    const bool bPairs = nFixedSets == 0 && nTiles >= 13;
    int nPairs = 0;
    for (int i = 0; i < kTileKinds; ++i) nPairs += concealed.at(i) / 2;
    std::array<BlockValue, kBlocks> arrOthers;
    if (bTables) arrOthers = othersOf(index);
    TileCounts more = concealed;
    for (int i = 0; i < kTileKinds; ++i) {
        if (concealed.at(i) >= kCopiesPerKind) continue;
        if (!bTables) {
            more.add(tileAt(i));
            arr[i] = static_cast<std::int8_t>(shanten(more, nFixedSets));
            more.remove(tileAt(i));
            continue;
        }
        BlockIndex after = index;
        const int b = BlockIndex::blockOf(i);
        after.arrIndex[b] += BlockIndex::weightOf(i);
        int n = shantenOf(combine(after.value(b), arrOthers[b]), nFixedSets);
        // A draw makes a new pair only when the kind was held an odd number of times. With six
        // pairs and a single, drawing that single gives 6 - 7 = -1.
        if (bPairs) n = std::min(n, 6 - std::min(nPairs + concealed.at(i) % 2, 7));
        arr[i] = static_cast<std::int8_t>(n);
    }
    return arr;
}

std::array<TileMask, kTileKinds>
waitsAfterDiscards(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets)
{
    std::array<TileMask, kTileKinds> arr{};
    // Only a discard that leaves the hand ready can leave it waits.
    const auto arrShanten = shantenAfterDiscards(concealed, nFixedSets);
    TileCounts rest = concealed;
    for (int i = 0; i < kTileKinds; ++i) {
        if (arrShanten[i] != 0) continue;
        Tile tile = tileAt(i);
        rest.remove(tile);
        // The distance ignores tiles held elsewhere, so a ready hand can still get an empty mask
        // here, when the seat itself holds all copies of what it waits on.
        arr[i] = waitMask(rest, ownedElsewhere, nFixedSets);
        rest.add(tile);
    }
    return arr;
}

} // namespace hand

/*
 * Turns a hand's counts into one table index per block and answers from the entries found there.
 * The constructor also decides whether the tables may answer at all; callers check bTables first
 * and use the recursive search when it is false. The split flags serve the yes/no questions, the
 * unpacked values serve the distance.
 */
#include "BlockIndex.h"

#include <algorithm>

#include "hand/HandShape.h"

namespace hand {

namespace {

Arithmetic g_eArithmetic = Arithmetic::Tables;

} // namespace

void selectArithmetic(Arithmetic eArithmetic) { g_eArithmetic = eArithmetic; }

BlockIndex::BlockIndex(const TileCounts& counts)
    : bTables(g_eArithmetic == Arithmetic::Tables && counts.total() <= kMaxHandTiles)
{
    for (int i = 0; i < kTileKinds; ++i) {
        int n = counts.at(i);
        bTables = bTables && n <= kMaxCount;
        // Capping at kMaxCount keeps each base-5 digit, and so the index, in range even for a hand
        // the tables will not answer.
        arrIndex[blockOf(i)] += std::min(n, kMaxCount) * weightOf(i);
    }
}

bool isCompleteSplit(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    constexpr std::uint32_t kSets = ShapeTables::SETS_ONLY;
    constexpr std::uint32_t kPair = ShapeTables::SETS_AND_PAIR;
    return ((a & kPair) && (b & kSets) && (c & kSets)) ||
        ((a & kSets) && (b & kPair) && (c & kSets)) || ((a & kSets) && (b & kSets) && (c & kPair));
}

bool BlockIndex::isComplete() const { return isCompleteSplit(entry(0), entry(1), entry(2)); }

std::uint32_t BlockIndex::completingKinds(std::uint32_t nCandidates) const
{
    const std::array<std::uint32_t, kBlocks> arrEntry = {entry(0), entry(1), entry(2)};
    std::uint32_t nMask = 0;
    for (int i = 0; i < kTileKinds; ++i) {
        if (!(nCandidates & (std::uint32_t{1} << i))) continue;
        const int b = blockOf(i);
        std::array<std::uint32_t, kBlocks> arr = arrEntry;
        // This raises one base-5 digit by one; a kind already held four times would carry into the
        // next rank, hence the limit on candidates.
        arr[b] = entryAt(b, arrIndex[b] + weightOf(i));
        if (isCompleteSplit(arr[0], arr[1], arr[2])) nMask |= std::uint32_t{1} << i;
    }
    return nMask;
}

BlockValue BlockIndex::total() const { return combine(combine(value(0), value(1)), value(2)); }

} // namespace hand

/*
 * Builds and reads the tables that tell how far each count pattern of a block can be read as sets,
 * partial sets and a pair. generate works upwards: an entry is the best over the ways to use its
 * lowest kind, each added to a smaller, finished entry. For the distance, one entry per block is
 * unpacked, the blocks are merged by combine, and shantenOf turns the result into a number. The
 * split flags need none of that and answer only whether a block splits exactly.
 */
#include "hand/ShapeTables.h"

#include <algorithm>

namespace hand {

namespace {

// An entry: 3 bits per [sets][pair] cell (0-4, 7 unreachable), then the two split flags.
constexpr int kCellBits = 3;
constexpr std::uint32_t kUnreachable = 7;

// The highest cell, [4][1], starts at bit 3 * 9 = 27 and ends at bit 29, just below the two flags.
int cellShift(int nSets, int nPair) { return kCellBits * (2 * nSets + nPair); }

std::uint32_t pack(const BlockValue& value)
{
    std::uint32_t n = 0;
    for (int m = 0; m <= kSetsInHand; ++m)
        for (int p = 0; p < 2; ++p) {
            std::uint32_t cell = value[m][p] < 0 ? kUnreachable : value[m][p];
            n |= cell << cellShift(m, p);
        }
    return n;
}

BlockValue unreachable()
{
    BlockValue value;
    for (auto& row : value) row = {-1, -1};
    return value;
}

// One way to take tiles from the block's lowest kind: what it adds to the reading.
struct Step {
    int nSets;
    int nPartial;
    bool bPair;
};

void mergeStep(BlockValue& acc, const BlockValue& from, Step step)
{
    for (int m = 0; m <= kSetsInHand; ++m)
        for (int p = 0; p < 2; ++p) {
            // A reading has at most one pair, so a pair step cannot build on a reading that
            // already has it.
            if (from[m][p] < 0 || (step.bPair && p == 1)) continue;
            int nSets = std::min(m + step.nSets, kSetsInHand);
            int nPair = step.bPair ? 1 : p;
            // The cap keeps the value within the cell's three bits and clear of 7, the mark for
            // unreachable.
            int nPartial = std::min(from[m][p] + step.nPartial, kSetsInHand);
            acc[nSets][nPair] =
                static_cast<std::int8_t>(std::max<int>(acc[nSets][nPair], nPartial));
        }
}

// Every entry from smaller ones: the block's lowest held kind is used by a set, a pair, a
// partial set, or left over; each choice leaves a block with a smaller index.
std::vector<std::uint32_t> generate(int nLength, bool bRuns)
{
    const int nSize = ShapeTables::power(nLength);
    std::vector<std::uint32_t> vec(nSize);
    BlockValue empty = unreachable();
    empty[0][0] = 0;
    vec[0] = pack(empty) | ShapeTables::SETS_ONLY;
    std::array<int, kSuitRanks + 2> arrCount{};
    // Ascending order matters: each step subtracts from nIndex, so the entry it reads is already
    // done. That entry also holds fewer tiles, so it is not one of those skipped for size.
    for (int nIndex = 1; nIndex < nSize; ++nIndex) {
        int nTiles = 0;
        for (int r = 0, n = nIndex; r < nLength; ++r, n /= 5) {
            arrCount[r] = n % 5;
            nTiles += arrCount[r];
        }
        if (nTiles > kMaxHandTiles) continue; // never read: no hand holds that many
        int i = 0;
        while (arrCount[i] == 0) ++i;
        const int w = ShapeTables::power(i);
        const bool bNext = bRuns && i + 1 < nLength && arrCount[i + 1] > 0;
        const bool bSkip = bRuns && i + 2 < nLength && arrCount[i + 2] > 0;
        BlockValue acc = unreachable();
        std::uint32_t nFlags = 0;
        auto take = [&](int nLess, Step step) {
            std::uint32_t from = vec[nIndex - nLess];
            mergeStep(acc, ShapeTables::unpack(from), step);
            // A set keeps the exact split of what remains, a pair turns sets only into sets and
            // pair, and a partial set gives no flag. Index 31, one each of the three lowest ranks,
            // takes a run from index 0 and gets SETS_ONLY; index 2 takes the pair and gets
            // SETS_AND_PAIR.
            if (step.nSets == 1)
                nFlags |= from & (ShapeTables::SETS_ONLY | ShapeTables::SETS_AND_PAIR);
            if (step.bPair && (from & ShapeTables::SETS_ONLY)) nFlags |= ShapeTables::SETS_AND_PAIR;
        };
        if (arrCount[i] >= 3) take(3 * w, {1, 0, false});
        if (bNext && bSkip) take(w * 31, {1, 0, false}); // 1 + 5 + 25
        if (arrCount[i] >= 2) {
            take(2 * w, {0, 0, true});
            take(2 * w, {0, 1, false});
        }
        if (bNext) take(w * 6, {0, 1, false});
        if (bSkip) take(w * 26, {0, 1, false});
        // One tile stays unused. This bypasses take because a leftover tile rules out an exact
        // split.
        mergeStep(acc, ShapeTables::unpack(vec[nIndex - w]), {0, 0, false});
        vec[nIndex] = pack(acc) | nFlags;
    }
    return vec;
}

} // namespace

const std::array<int, kSuitRanks + 1> ShapeTables::s_arrPower = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

const ShapeTables& ShapeTables::instance()
{
    // A function-local static is initialised once, even when several threads arrive here together.
    static const ShapeTables s_tables;
    return s_tables;
}

ShapeTables::ShapeTables()
    : m_vecSuit(generate(kSuitRanks, true)), m_vecHonours(generate(kHonourKinds, false))
{
}

std::size_t ShapeTables::bytes() const
{
    // The entries take (1953125 + 125) * 4 = 7813000 bytes.
    return (m_vecSuit.size() + m_vecHonours.size()) * sizeof(std::uint32_t);
}

BlockValue ShapeTables::unpack(std::uint32_t nEntry)
{
    BlockValue value;
    for (int m = 0; m <= kSetsInHand; ++m)
        for (int p = 0; p < 2; ++p) {
            std::uint32_t cell = (nEntry >> cellShift(m, p)) & kUnreachable;
            value[m][p] = cell == kUnreachable ? -1 : static_cast<std::int8_t>(cell);
        }
    return value;
}

BlockValue combine(const BlockValue& a, const BlockValue& b)
{
    BlockValue out = unreachable();
    for (int m1 = 0; m1 <= kSetsInHand; ++m1)
        for (int p1 = 0; p1 < 2; ++p1) {
            if (a[m1][p1] < 0) continue;
            // Only one of the two blocks may supply the pair: when a has it, p2 stops at 0.
            for (int m2 = 0; m2 <= kSetsInHand; ++m2)
                for (int p2 = 0; p2 + p1 < 2; ++p2) {
                    if (b[m2][p2] < 0) continue;
                    std::int8_t& best = out[std::min(m1 + m2, kSetsInHand)][p1 + p2];
                    best = std::max<std::int8_t>(best,
                                                 static_cast<std::int8_t>(a[m1][p1] + b[m2][p2]));
                }
        }
    return out;
}

int shantenOf(const BlockValue& value, int nFixedSets)
{
    int nBest = 8;
    for (int m = 0; m <= kSetsInHand; ++m)
        for (int p = 0; p < 2; ++p) {
            if (value[m][p] < 0) continue;
            int nSets = std::min(m + nFixedSets, kSetsInHand);
            // Only set places still open can use a partial set. Three sets, one partial set and
            // the pair give 8 - 6 - 1 - 1 = 0; four sets and the pair give 8 - 8 - 0 - 1 = -1.
            int nPartial = std::min<int>(value[m][p], kSetsInHand - nSets);
            nBest = std::min(nBest, 8 - 2 * nSets - nPartial - p);
        }
    return nBest;
}

} // namespace hand

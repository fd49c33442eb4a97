#pragma once
// Where a hand's counts sit in the shape tables: one index per block (two suits, the honours).
#include <array>
#include <cstdint>

#include "hand/ShapeTables.h"
#include "hand/Tile.h"

namespace hand {

constexpr int kBlocks = 3; // suit of 3x, suit of 5x, honours

struct BlockIndex {
    const ShapeTables& tables = ShapeTables::instance();
    std::array<int, kBlocks> arrIndex{};
    // The tables answer: the arithmetic chosen, at most kMaxCount a kind and kMaxHandTiles in all.
    bool bTables = true;

    explicit BlockIndex(const TileCounts& counts);

    static int blockOf(int nKind) { return nKind / kSuitRanks; }
    static int weightOf(int nKind) { return ShapeTables::power(nKind % kSuitRanks); }

    std::uint32_t entryAt(int nBlock, int nIndex) const
    {
        return nBlock < 2 ? tables.suit(nIndex) : tables.honours(nIndex);
    }
    std::uint32_t entry(int nBlock) const { return entryAt(nBlock, arrIndex[nBlock]); }
    BlockValue value(int nBlock) const { return ShapeTables::unpack(entry(nBlock)); }
    bool isComplete() const; // splits into sets and exactly one pair
    BlockValue total() const;
    // Of the candidates (bit per kind index, each held fewer than kMaxCount times), the kinds
    // one more copy of which completes the hand.
    std::uint32_t completingKinds(std::uint32_t nCandidates) const;
};

// Sets and exactly one pair in the three blocks' split flags.
bool isCompleteSplit(std::uint32_t a, std::uint32_t b, std::uint32_t c);

} // namespace hand

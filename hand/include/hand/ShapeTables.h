#pragma once
// Per-block tables of the shape search. A block is one suit (9 ranks) or the three honours; its
// index packs the counts (0-4 each) in base 5, lowest rank first; blocks of more than 14 tiles
// are left empty. Each entry holds the best
// partial reading of the block for every number of sets and with or without the pair, and
// whether the block splits exactly into sets (with or without one pair). Built once at first
// use; afterwards read-only and shared by every thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hand/Tile.h"

namespace hand {

constexpr int kSuitRanks = 9;
constexpr int kHonourKinds = 3;
constexpr int kMaxCount = 4;      // copies of a kind the tables know
constexpr int kMaxHandTiles = 14; // concealed tiles of a hand the tables know

// The most partial sets (two tiles of a set) per [sets][pair]; -1 when unreachable. Capped at
// kSetsInHand: a hand never uses more.
using BlockValue = std::array<std::array<std::int8_t, 2>, kSetsInHand + 1>;

class ShapeTables {
public:
    static constexpr std::uint32_t SETS_ONLY = 1u << 30; // splits into sets, nothing left
    static constexpr std::uint32_t SETS_AND_PAIR = 1u << 31;

    static const ShapeTables& instance();

    ShapeTables(); // generates both tables

    std::uint32_t suit(int nIndex) const { return m_vecSuit[nIndex]; }
    std::uint32_t honours(int nIndex) const { return m_vecHonours[nIndex]; }
    std::size_t bytes() const;

    static BlockValue unpack(std::uint32_t nEntry);
    static int power(int nPosition) { return s_arrPower[nPosition]; } // 5^n

private:
    static const std::array<int, kSuitRanks + 1> s_arrPower;

    std::vector<std::uint32_t> m_vecSuit;    // 5^9 entries
    std::vector<std::uint32_t> m_vecHonours; // 5^3 entries
};

// The best reading of two blocks side by side.
BlockValue combine(const BlockValue& a, const BlockValue& b);

// Tiles still missing beyond one more draw (-1 complete) of a hand read as value, with
// nFixedSets sets outside it.
int shantenOf(const BlockValue& value, int nFixedSets);

} // namespace hand

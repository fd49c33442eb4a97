#pragma once
// Tile codes as they travel on the wire, and a dense index over the 21 kinds.
#include <array>
#include <cstdint>
#include <vector>

namespace hand {

using Tile = int;

constexpr int kTileKinds = 21; // 9 + 9 ranks of two suits, three honours
constexpr int kCopiesPerKind = 4;
constexpr int kWallSize = kTileKinds * kCopiesPerKind; // 84
constexpr Tile kNoTile = 0;
constexpr int kSetsInHand = 4; // and a pair

bool isValidTile(Tile tile);
bool isHonour(Tile tile);
int suitOf(Tile tile);    // 3 or 5 for the suits, 0 for honours
int rankOf(Tile tile);    // 1-9 for suited tiles, 0 for honours
int tileIndex(Tile tile); // 0-20; -1 for an invalid code
Tile tileAt(int index);   // inverse of tileIndex
const std::array<Tile, kTileKinds>& allTileKinds();

// How many of each kind a set of tiles holds.
class TileCounts {
public:
    TileCounts() = default;
    explicit TileCounts(const std::vector<Tile>& tiles);

    int operator[](Tile tile) const { return m_arrCount[tileIndex(tile)]; }
    int at(int index) const { return m_arrCount[index]; }
    void add(Tile tile, int n = 1) { m_arrCount[tileIndex(tile)] += n; }
    void remove(Tile tile, int n = 1) { m_arrCount[tileIndex(tile)] -= n; }
    int total() const;
    std::vector<Tile> tiles() const; // ascending

    const std::array<std::uint8_t, kTileKinds>& raw() const { return m_arrCount; }

private:
    std::array<std::uint8_t, kTileKinds> m_arrCount{};
};

} // namespace hand

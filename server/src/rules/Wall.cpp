/*
 * Keeps a wall as a tile list and a read position. draw() only advances m_nNext and leaves the
 * list as it is, so remaining() is the tail from that position.
 */
#include "rules/Wall.h"

#include <random>

namespace rules {

Wall Wall::shuffled(std::uint64_t nSeed)
{
    std::vector<Tile> vecTiles;
    vecTiles.reserve(kWallSize);
    for (Tile tile : allTileKinds()) vecTiles.insert(vecTiles.end(), kCopiesPerKind, tile);
    // Our own Fisher-Yates over the 64-bit engine, so a seed gives the same wall everywhere.
    std::mt19937_64 engine(nSeed);
    // Slot i swaps with one of 0 to i, itself included, and is then final. Slot 0 needs no pass,
    // as nothing is left to swap it with.
    for (std::size_t i = vecTiles.size() - 1; i > 0; --i) {
        std::size_t j = static_cast<std::size_t>(engine() % (i + 1));
        std::swap(vecTiles[i], vecTiles[j]);
    }
    return Wall(std::move(vecTiles));
}

Wall Wall::fromTiles(std::vector<Tile> vecTiles) { return Wall(std::move(vecTiles)); }

Tile Wall::draw() { return isEmpty() ? kNoTile : m_vecTiles[m_nNext++]; }

std::vector<Tile> Wall::remaining() const
{
    return std::vector<Tile>(m_vecTiles.begin() + static_cast<std::ptrdiff_t>(m_nNext),
                             m_vecTiles.end());
}

} // namespace rules

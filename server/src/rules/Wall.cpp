/*
 * Builds a wall and deals it from front to back. Drawing removes nothing, it only moves m_nNext
 * forward, so save() can write the whole order with the position and a restored wall goes on with
 * the same draws.
 */
#include "rules/Wall.h"

#include <random>

#include "rules/FieldReader.h"

namespace rules {

Wall Wall::shuffled(std::uint64_t nSeed)
{
    std::vector<Tile> vecTiles;
    vecTiles.reserve(kWallSize);
    for (Tile tile : allTileKinds()) vecTiles.insert(vecTiles.end(), kCopiesPerKind, tile);
    // Our own Fisher-Yates over the 64-bit engine, so a seed gives the same wall everywhere.
    std::mt19937_64 engine(nSeed);
    // Place i swaps with one of 0 to i, itself included. The standard fixes the engine's numbers
    // but not those of its distributions, hence the plain modulo.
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

Json::Value Wall::save() const
{
    Json::Value v;
    v["tiles"] = tileArray(m_vecTiles);
    v["next"] = static_cast<int>(m_nNext);
    return v;
}

std::optional<Wall> Wall::restore(const Json::Value& state)
{
    FieldReader r(state);
    std::vector<Tile> vecTiles;
    int nNext = 0;
    r.tiles("tiles", kWallSize, vecTiles);
    // The upper end is included: a wall drawn to its last tile has next equal to kWallSize and is
    // restored empty.
    r.integer("next", 0, kWallSize, nNext);
    TileCounts counts(vecTiles);
    for (Tile tile : allTileKinds())
        if (counts[tile] != kCopiesPerKind) r.fail();
    if (!r.ok()) return std::nullopt;
    Wall wall(std::move(vecTiles));
    wall.m_nNext = static_cast<std::size_t>(nNext);
    return wall;
}

} // namespace rules

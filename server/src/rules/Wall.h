#pragma once
// The 84 tiles in the order they are drawn.
#include <cstdint>
#include <json/json.h>
#include <optional>
#include <vector>

#include "rules/Tile.h"

namespace rules {

class Wall {
public:
    // The full set, shuffled deterministically from the seed.
    static Wall shuffled(std::uint64_t nSeed);
    // A wall with a fixed order (first element drawn first); for set-ups and tests.
    static Wall fromTiles(std::vector<Tile> vecTiles);

    bool isEmpty() const { return m_nNext >= m_vecTiles.size(); }
    int rest() const { return static_cast<int>(m_vecTiles.size() - m_nNext); }
    Tile draw(); // kNoTile when empty
    std::vector<Tile> remaining() const;

    // The whole order and how far it has been drawn; restored only when it is a full set.
    Json::Value save() const;
    static std::optional<Wall> restore(const Json::Value& state);

private:
    explicit Wall(std::vector<Tile> vecTiles) : m_vecTiles(std::move(vecTiles)) {}

    std::vector<Tile> m_vecTiles;
    std::size_t m_nNext = 0;
};

} // namespace rules

// What every hand manager needs of the table: its visible centre, the drawing order that puts a
// node above everything, and the moves of the marker and of tiles leaving the table.
#pragma once

#include "engine/base/Vec2.h"

#include <climits>
#include <vector>

namespace engine {
class Node;
} // namespace engine

class MahjongIndicate;

namespace MahjongTable {

constexpr int kTopZOrder = INT_MAX;

// The centre of the engine's visible area, in design units.
engine::Vec2 visibleCentre();

// Hangs the last-discard marker on the tile at the point (nothing without a marker).
void hangIndicate(MahjongIndicate* pIndicate, engine::Node* pTile, const engine::Vec2& at);

// Removes every tile of the list from the table and empties the list.
template <typename Tile>
void removeAll(std::vector<Tile*>& vecTiles)
{
    for (Tile* pTile : vecTiles) pTile->removeFromParent();
    vecTiles.clear();
}

} // namespace MahjongTable

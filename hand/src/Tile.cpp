/*
 * Converts between tile codes and the dense index 0-20, and counts tiles per kind by that index.
 */
#include "hand/Tile.h"

namespace hand {

namespace {
// The order must match the numbering in tileIndex; because the codes ascend, lists built by
// walking the index ascend too.
constexpr std::array<Tile, kTileKinds> kKinds = {31, 32, 33, 34, 35, 36, 37, 38, 39, 51, 52,
                                                 53, 54, 55, 56, 57, 58, 59, 71, 81, 91};
}

bool isValidTile(Tile tile) { return tileIndex(tile) >= 0; }

bool isHonour(Tile tile) { return tile == 71 || tile == 81 || tile == 91; }

int suitOf(Tile tile) { return isHonour(tile) ? 0 : tile / 10; }

int rankOf(Tile tile) { return isHonour(tile) ? 0 : tile % 10; }

int tileIndex(Tile tile)
{
    if (tile >= 31 && tile <= 39) return tile - 31;
    if (tile >= 51 && tile <= 59) return tile - 51 + 9;
    if (tile == 71) return 18;
    if (tile == 81) return 19;
    if (tile == 91) return 20;
    return -1;
}

// at() throws std::out_of_range for an index outside 0-20, including the -1 tileIndex gives for an
// invalid code.
Tile tileAt(int index) { return kKinds.at(index); }

const std::array<Tile, kTileKinds>& allTileKinds() { return kKinds; }

TileCounts::TileCounts(const std::vector<Tile>& tiles)
{
    // Each tile must be a valid code, since add uses the result of tileIndex unchecked.
    for (Tile tile : tiles) add(tile);
}

int TileCounts::total() const
{
    int n = 0;
    for (auto c : m_arrCount) n += c;
    return n;
}

std::vector<Tile> TileCounts::tiles() const
{
    std::vector<Tile> vec;
    for (int i = 0; i < kTileKinds; ++i) vec.insert(vec.end(), m_arrCount[i], kKinds[i]);
    return vec;
}

} // namespace hand

#pragma once
// The rules speak of tiles in the hand library's terms.
#include "hand/Tile.h"

namespace rules {

using hand::allTileKinds;
using hand::isHonour;
using hand::isValidTile;
using hand::kCopiesPerKind;
using hand::kNoTile;
using hand::kTileKinds;
using hand::kWallSize;
using hand::rankOf;
using hand::suitOf;
using hand::Tile;
using hand::tileAt;
using hand::TileCounts;
using hand::tileIndex;

} // namespace rules

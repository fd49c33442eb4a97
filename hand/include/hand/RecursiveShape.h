#pragma once
// The recursive search over a hand's readings. decompositions() lists every reading of a
// complete hand (scoring needs them all); the rest is the reference the table-based arithmetic
// of HandShape.h is tested and measured against.
#include <vector>

#include "hand/HandShape.h"
#include "hand/Tile.h"

namespace hand {

// One way to read a complete standard hand's concealed tiles.
struct Decomposition {
    std::vector<Tile> vecTriplets;
    std::vector<Tile> vecSequences; // lowest tile of each run of three
    Tile nPair = kNoTile;
};

std::vector<Decomposition> decompositions(const TileCounts& concealed, int nFixedSets);

namespace recursive {

bool isStandardWin(const TileCounts& concealed, int nFixedSets);
bool isWinningShape(const TileCounts& concealed, int nFixedSets);
int shanten(const TileCounts& concealed, int nFixedSets);
TileMask waitMask(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets);

} // namespace recursive

} // namespace hand

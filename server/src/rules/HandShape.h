#pragma once
// The rules read hands with the hand library's arithmetic; melds and covered triplets are theirs.
#include <vector>

#include "hand/DiscardScan.h"
#include "hand/HandShape.h"
#include "hand/RecursiveShape.h"
#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

using hand::Decomposition;
using hand::decompositions;
using hand::isSevenPairs;
using hand::isStandardWin;
using hand::isWinningShape;
using hand::kSetsInHand;
using hand::shanten;
using hand::waitingTiles;

// Tiles of the seat outside the concealed part: melds and covered triplets.
TileCounts tilesOutsideHand(const std::vector<Meld>& vecMelds, const std::vector<Tile>& vecCovered);

} // namespace rules

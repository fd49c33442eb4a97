#pragma once
// Shape analysis of a hand: complete hands, distance from ready, waits.
// "fixed sets" are melds and covered triplets: sets the concealed tiles no longer need to form.
#include <vector>

#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

constexpr int kSetsInHand = 4;

// One way to read a complete standard hand's concealed tiles.
struct Decomposition {
    std::vector<Tile> vecTriplets;
    std::vector<Tile> vecSequences; // lowest tile of each run of three
    Tile nPair = kNoTile;
};

bool isStandardWin(const TileCounts& concealed, int nFixedSets);
bool isSevenPairs(const TileCounts& concealed, int nFixedSets);
bool isWinningShape(const TileCounts& concealed, int nFixedSets);
std::vector<Decomposition> decompositions(const TileCounts& concealed, int nFixedSets);

// Tiles needed to complete the hand beyond one more draw: -1 complete, 0 ready, ...
int shanten(const TileCounts& concealed, int nFixedSets);

// Kinds that complete a hand of 3n+1 concealed tiles. A kind whose four copies the seat
// already holds (concealed, in melds or covered) is no wait at all.
std::vector<Tile> waitingTiles(const TileCounts& concealed, const TileCounts& ownedElsewhere,
                               int nFixedSets);

// Tiles of the seat outside the concealed part: melds and covered triplets.
TileCounts tilesOutsideHand(const std::vector<Meld>& vecMelds, const std::vector<Tile>& vecCovered);

} // namespace rules

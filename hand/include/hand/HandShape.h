#pragma once
// Shape arithmetic of a hand at table speed: complete hands, distance from ready, waits.
// "Fixed sets" are melds and covered triplets: sets the concealed tiles no longer need to form.
// A hand of more than four of a kind or fourteen tiles (never dealt) is answered by the
// recursive search.
#include <cstdint>
#include <vector>

#include "hand/Tile.h"

namespace hand {

// Which arithmetic answers: the tables, or the recursive search they replaced (to measure
// against it). Chosen before any thread uses the library.
enum class Arithmetic { Tables, RecursiveSearch };
void selectArithmetic(Arithmetic eArithmetic);

// One bit per kind index (bit i: tileAt(i)).
using TileMask = std::uint32_t;

bool isStandardWin(const TileCounts& concealed, int nFixedSets);
bool isSevenPairs(const TileCounts& concealed, int nFixedSets);
bool isWinningShape(const TileCounts& concealed, int nFixedSets);

// Tiles needed to complete the hand beyond one more draw: -1 complete, 0 ready, ...
int shanten(const TileCounts& concealed, int nFixedSets);
int sevenPairsShanten(const TileCounts& concealed); // a four counts as two pairs

// Kinds that complete a hand of 3n+1 concealed tiles. A kind whose four copies the seat
// already holds (concealed, in melds or covered) is no wait at all.
TileMask waitMask(const TileCounts& concealed, const TileCounts& ownedElsewhere, int nFixedSets);
std::vector<Tile> waitingTiles(const TileCounts& concealed, const TileCounts& ownedElsewhere,
                               int nFixedSets);
std::vector<Tile> tilesOf(TileMask nMask); // ascending

} // namespace hand

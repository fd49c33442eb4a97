/*
 * Counts a peng or covered triplet as three tiles and a gang as four, summed per kind.
 */
#include "rules/HandShape.h"

namespace rules {

TileCounts tilesOutsideHand(const std::vector<Meld>& vecMelds, const std::vector<Tile>& vecCovered)
{
    TileCounts counts;
    for (const Meld& meld : vecMelds) counts.add(meld.nTile, meld.size());
    for (Tile tile : vecCovered) counts.add(tile, 3);
    return counts;
}

} // namespace rules

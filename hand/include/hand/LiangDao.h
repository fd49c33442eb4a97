#pragma once
// Liang Dao: which discards leave the hand ready, and which concealed triplets may stay covered.
#include <vector>

#include "hand/HandShape.h"

namespace hand {

// "pick_out_mj" and "gai_mjs" of one offered way to declare.
struct LiangDaoChoice {
    Tile nPickOut = kNoTile;
    std::vector<Tile> vecCover; // each may be covered; any subset of them may be chosen

    bool operator==(const LiangDaoChoice&) const = default;
};

// A hand of 3n+1 concealed tiles after its Liang Dao discard.
struct ReadyHand {
    TileCounts concealed;
    TileCounts elsewhere; // tiles in melds and covered triplets
    int nFixedSets = 0;

    TileMask waits() const { return waitMask(concealed, elsewhere, nFixedSets); }
    ReadyHand covering(Tile tile) const;
};

// concealed holds 3n+2 tiles (the seat is about to discard), elsewhere the tiles of its
// nFixedSets melds.
std::vector<LiangDaoChoice> liangDaoChoices(const TileCounts& concealed,
                                            const TileCounts& elsewhere, int nFixedSets);

} // namespace hand

#pragma once
// Liang Dao: which discards leave the hand ready, and which concealed triplets may stay covered.
#include <string>
#include <vector>

#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

// "pick_out_mj" and "gai_mjs" of one offered way to declare.
struct LiangDaoChoice {
    Tile nPickOut = kNoTile;
    std::vector<Tile> vecCover; // each may be covered; any subset of them may be chosen

    bool operator==(const LiangDaoChoice&) const = default;
};

// vecHand holds 3n+2 concealed tiles (the seat is about to discard).
std::vector<LiangDaoChoice> liangDaoChoices(const std::vector<Tile>& vecHand,
                                            const std::vector<Meld>& vecMelds);

// Empty when the declaration is legal, else the reason.
std::string liangDaoRefusal(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                            Tile nPickOut, const std::vector<Tile>& vecCover);

} // namespace rules

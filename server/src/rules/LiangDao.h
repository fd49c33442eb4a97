#pragma once
// Liang Dao: which discards leave the hand ready, and which concealed triplets may stay covered.
#include <string>
#include <vector>

#include "hand/LiangDao.h"
#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

using hand::LiangDaoChoice;

// vecHand holds 3n+2 concealed tiles (the seat is about to discard).
std::vector<LiangDaoChoice> liangDaoChoices(const std::vector<Tile>& vecHand,
                                            const std::vector<Meld>& vecMelds);

// Empty when the declaration is legal, else the reason.
std::string liangDaoRefusal(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                            Tile nPickOut, const std::vector<Tile>& vecCover);

} // namespace rules

#pragma once
// Everything the table shows of one seat.
#include <json/json.h>
#include <optional>
#include <vector>

#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

struct SeatState {
    std::vector<Tile>
        vecHand; // standing tiles, ascending, a fresh draw last; covered triplets not included
    std::vector<Meld> vecMelds;    // oldest first
    std::vector<Tile> vecDiscards; // still on the table (claimed ones leave), oldest first
    std::vector<Tile> vecCovered;  // one code per covered triplet of a Liang Dao hand
    Tile nDrawn = kNoTile;         // the fresh draw, also the last of vecHand
    bool bLiangDao = false;
    int nAnGangs = 0;
    int nMingGangs = 0; // added gangs and gangs on a discard

    bool operator==(const SeatState&) const = default;

    // Each tile checked for its code, each list for its length; the round checks the rest.
    Json::Value save() const;
    static std::optional<SeatState> restore(const Json::Value& state);
};

} // namespace rules

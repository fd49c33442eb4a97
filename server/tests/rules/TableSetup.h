#pragma once
// Builds a round whose deal and draws are known in advance.
#include <array>
#include <string>
#include <vector>

#include "rules/Round.h"

namespace rules::test {

struct TableSetup {
    int nBanker = 0;
    int nGameType = 1;
    std::array<std::vector<Tile>, kSeats> arrHands; // the banker's holds 14
    std::vector<Tile> vecDraws;                     // drawn in this order after the deal

    // The wall: the deal, the draws, then every other tile of the set.
    Wall wall() const;
    Round startedRound() const;
};

// "31 32 33" -> {31, 32, 33}
std::vector<Tile> tiles(const char* pText);

// Names each row of a table of cases after its pName.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.pName;
    }
};

// Every tile the table shows, with the wall: must be the full set at every step.
TileCounts census(const Round& round);

} // namespace rules::test

#pragma once
// Which hand types a winning hand earns in its situation.
#include <vector>

#include "rules/HandType.h"
#include "rules/Meld.h"
#include "rules/Tile.h"

namespace rules {

enum class WinKind { SelfDrawn, Discard, RobbedGang };

struct WinSituation {
    std::vector<Tile>
        vecConcealed; // standing tiles including the winning one, covered triplets excluded
    std::vector<Tile> vecCovered; // one code per covered triplet
    std::vector<Meld> vecMelds;
    Tile nWinTile = kNoTile;
    WinKind eKind = WinKind::SelfDrawn;
    bool bReplacementDraw = false;  // self-drawn on the tile drawn after one's own gang
    bool bDiscardAfterGang = false; // the discarder had just drawn a gang's replacement tile
    bool bLastTile = false;         // the wall is empty
    bool bLiangDao = false;         // the winner had declared Liang Dao
};

struct HandValue {
    bool bWin = false;
    HandTypeSet types;
    int nRate = 0; // product of the multipliers incl. Liang Dao, before the cap
};

HandValue evaluateWin(const WinSituation& situation);

} // namespace rules

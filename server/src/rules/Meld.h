#pragma once
// An exposed or declared set of one seat.
#include <vector>

#include "rules/Tile.h"

namespace rules {

// The numbers are the wire's "zu_type".
enum class MeldKind {
    AddedGang = 1,   // a fourth tile added to one's own peng
    DiscardGang = 2, // gang on another player's discard
    ConcealedGang = 3,
    Peng = 4,
};

struct Meld {
    Tile nTile = kNoTile;
    MeldKind eKind = MeldKind::Peng;
    int nFromSeat = -1; // the seat whose discard was claimed; -1 for concealed gangs

    bool isGang() const { return eKind != MeldKind::Peng; }
    int size() const { return isGang() ? 4 : 3; }
    int zuType() const { return static_cast<int>(eKind); }
    std::vector<Tile> tiles() const { return std::vector<Tile>(size(), nTile); }

    bool operator==(const Meld&) const = default;
};

} // namespace rules

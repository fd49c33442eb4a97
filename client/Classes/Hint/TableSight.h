// The tiles one player can see at the table, by kind: his own hand and melds, every discard
// and face-up meld, the laid-down hands. A hidden tile of another seat never enters it, even
// when its code is known.
#pragma once

#include "hand/Tile.h"

class TableSight {
public:
    // Codes that are no tile (a back, an empty place) are ignored.
    void see(int nCode, int nCopies = 1);
    int seen(int nCode) const;
    // Copies the player cannot see anywhere (never below zero).
    int unseen(int nCode) const;

private:
    hand::TileCounts m_seen;
};

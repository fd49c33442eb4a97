// The advice on each discard of the local player's hand: what the hand is left with (ready and
// its winning tiles, or how far from ready and the tiles that bring it closer), how many of
// those tiles the player cannot see yet, whether another discard keeps more of them, and
// whether the tile deals into a laid-down opponent's hand. Computed once for a position.
#pragma once

#include "Hint/TableSight.h"

#include <vector>

// An opponent's laid-down hand as the table shows it: the standing tiles face up, the tiles of
// his melds, and his sets outside the standing tiles (melds and covered triplets).
struct LaidDownHand {
    std::vector<int> vecStanding;
    std::vector<int> vecMeldTiles;
    int nFixedSets = 0;
};

struct HintPosition {
    std::vector<int> vecHand;      // the standing tiles with the drawn one: 3n+2
    std::vector<int> vecMeldTiles; // the player's own melds
    int nFixedSets = 0;
    TableSight sight; // everything the player sees, his own tiles included
    std::vector<LaidDownHand> vecLaidDown;
};

struct UsefulTile {
    int nCode = 0;
    int nUnseen = 0;

    bool operator==(const UsefulTile&) const = default;
};

struct DiscardAdvice {
    int nDiscard = 0;
    int nShanten = 0;                 // of the hand left: 0 ready
    std::vector<UsefulTile> vecTiles; // the winning tiles when ready, else those that help
    int nUnseen = 0;                  // their unseen copies together
    bool bBetterElsewhere = false;    // another discard leaves a closer hand or more tiles
    bool bDealsIn = false;            // a laid-down opponent wins on it
};

class DiscardHint {
public:
    // No advice at all for a hand that is not about to discard or holds a code no tile has.
    static DiscardHint compute(const HintPosition& position);

    // Null for a tile the hand does not hold.
    const DiscardAdvice* advice(int nDiscard) const;
    const std::vector<DiscardAdvice>& all() const { return m_vecAdvice; }
    // The discard that leaves the closest hand with the most unseen tiles; null without advice.
    const DiscardAdvice* best() const;

private:
    std::vector<DiscardAdvice> m_vecAdvice; // one per kind held, ascending
};

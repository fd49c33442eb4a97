#pragma once
// What one seat can see of a round, read the way a careful player reads the table: his own
// hand, every discard and meld, laid-down hands, and the tiles those laid-down hands win on.
#include "rules/Round.h"

namespace rules {

struct TableView {
    TileCounts concealed;      // the seat's standing tiles
    TileCounts ownedElsewhere; // its melds and covered triplets
    int nFixedSets = 0;
    TileCounts unseen; // per kind: copies the seat cannot see anywhere
    TileCounts danger; // tiles a laid-down opponent wins on
    bool bOpponentDown = false;

    static TableView of(const Round& round, int nSeat);
    // Copies still to come of the kinds that bring a 3n+1 hand closer to ready (its waits when
    // it is ready): the "useful tiles" of that hand.
    int usefulTiles(const TileCounts& hand) const;
    int liveWaits(const TileCounts& hand) const; // unseen copies of the waits of a ready hand
    int liveDanger() const; // unseen copies of the tiles laid-down opponents win on
};

} // namespace rules

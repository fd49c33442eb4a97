// Which tile of a hand is the least useful: the one whose loss breaks the fewest pairs, sets and
// runs. Isolated honours go first, then isolated terminals, then other lone tiles.
#pragma once

#include <vector>

namespace DiscardPolicy {

// How much the tile nCode helps the hand vecHand (which holds it): higher keeps it.
int usefulness(int nCode, const std::vector<int>& vecHand);
// The codes of vecHand ordered from least to most useful (ties: the higher code first, so that
// equal honours and terminals leave before the middle tiles).
std::vector<int> discardOrder(const std::vector<int>& vecHand);

} // namespace DiscardPolicy

// The tile codes the local hand shows: standing tiles (covered triplets and the drawn tile
// included, in the hand's order), the melds' tiles, the discards in order.
#pragma once

#include <vector>

struct AutoplayHandView {
    std::vector<int> m_vecHand;
    std::vector<int> m_vecMelds;
    std::vector<int> m_vecDiscards;
};

/*
 * Scores each distinct tile by its copies and near neighbours in the hand, then sorts the codes by
 * that score, lowest first. It keeps no state, and an empty hand gives an empty order.
 */
#include "Autoplay/DiscardPolicy.h"

#include <algorithm>

namespace {

// Tile codes: suit * 10 + rank for the suits 3 and 5 (ranks 1-9); 71, 81 and 91 are honours.
bool isSuited(int nCode)
{
    const int nSuit = nCode / 10;
    const int nRank = nCode % 10;
    return (nSuit == 3 || nSuit == 5) && nRank >= 1 && nRank <= 9;
}

int countOf(int nCode, const std::vector<int>& vecHand)
{
    return static_cast<int>(std::count(vecHand.begin(), vecHand.end(), nCode));
}

bool holds(int nCode, const std::vector<int>& vecHand) { return countOf(nCode, vecHand) > 0; }

} // namespace

int DiscardPolicy::usefulness(int nCode, const std::vector<int>& vecHand)
{
    // A pair or a set counts most; neighbours for a run next; a middle tile has more runs.
    int nScore = 6 * (countOf(nCode, vecHand) - 1);
    if (!isSuited(nCode)) return nScore;
    const int nRank = nCode % 10;
    for (int nStep : {-1, 1})
        if (nRank + nStep >= 1 && nRank + nStep <= 9 && holds(nCode + nStep, vecHand)) nScore += 4;
    for (int nStep : {-2, 2})
        if (nRank + nStep >= 1 && nRank + nStep <= 9 && holds(nCode + nStep, vecHand)) nScore += 2;
    return nScore + (nRank == 1 || nRank == 9 ? 1 : 2);
}

std::vector<int> DiscardPolicy::discardOrder(const std::vector<int>& vecHand)
{
    std::vector<int> vecOrder = vecHand;
    // unique() drops only adjacent repeats, so the codes are sorted first. Scores still use the
    // full vecHand, where pairs count.
    std::sort(vecOrder.begin(), vecOrder.end());
    vecOrder.erase(std::unique(vecOrder.begin(), vecOrder.end()), vecOrder.end());
    std::stable_sort(vecOrder.begin(), vecOrder.end(), [&vecHand](int nLeft, int nRight) {
        const int nLeftScore = usefulness(nLeft, vecHand);
        const int nRightScore = usefulness(nRight, vecHand);
        return nLeftScore != nRightScore ? nLeftScore < nRightScore : nLeft > nRight;
    });
    return vecOrder;
}

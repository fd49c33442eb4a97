/*
 * Adapts a seat's tile lists to the hand library's Liang Dao arithmetic and words the reason when
 * a declaration is not allowed.
 */
#include "rules/LiangDao.h"

#include "rules/HandShape.h"

namespace rules {

namespace {

hand::ReadyHand afterDiscard(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                             Tile nPickOut)
{
    // No covered triplets are passed, because triplets are only covered by the declaration being
    // judged here.
    hand::ReadyHand ready{TileCounts(vecHand), tilesOutsideHand(vecMelds, {}),
                          static_cast<int>(vecMelds.size())};
    ready.concealed.remove(nPickOut);
    return ready;
}

} // namespace

std::vector<LiangDaoChoice> liangDaoChoices(const std::vector<Tile>& vecHand,
                                            const std::vector<Meld>& vecMelds)
{
    return hand::liangDaoChoices(TileCounts(vecHand), tilesOutsideHand(vecMelds, {}),
                                 static_cast<int>(vecMelds.size()));
}

std::string liangDaoRefusal(const std::vector<Tile>& vecHand, const std::vector<Meld>& vecMelds,
                            Tile nPickOut, const std::vector<Tile>& vecCover)
{
    if (vecHand.size() % 3 != 2) return "Liang Dao is declared with a discard";
    // The validity test comes first because the code is then used as an index.
    if (!isValidTile(nPickOut) || TileCounts(vecHand)[nPickOut] == 0)
        return "the Liang Dao tile is not in the hand";
    hand::ReadyHand ready = afterDiscard(vecHand, vecMelds, nPickOut);
    const hand::TileMask nWaits = ready.waits();
    if (nWaits == 0) return "the hand is not ready after that discard";
    for (Tile tile : vecCover) {
        if (!isValidTile(tile) || ready.concealed[tile] < 3) return "a covered triplet is not held";
        // Each triplet is checked against the hand left by those before it. The waits are compared
        // once, after the last, with those of the uncovered hand.
        ready = ready.covering(tile);
    }
    if (ready.waits() != nWaits) return "the covered triplets change what the hand waits on";
    return {};
}

} // namespace rules

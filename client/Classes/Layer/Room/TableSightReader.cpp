/*
 * Gathers what the local player can see into one HintPosition. read takes the local seat in full,
 * then hands each occupied neighbour to readOpponent, which adds that seat's face-up tiles to the
 * same position. position.sight collects codes from all the seats.
 */
#include "Layer/Room/TableSightReader.h"

#include "Mahjong/MidDirMahjong.h"
#include "Mahjong/MidMahjongManager.h"
#include "Mahjong/SideMahjongManager.h"

#include <algorithm>

namespace {

constexpr int kFullHand = 14;

} // namespace

HintPosition TableSightReader::read(const MidMahjongManager& mine, const SideMahjongManager* pLeft,
                                    const SideMahjongManager* pRight)
{
    HintPosition position;
    for (MidDirMahjong* pTile : mine.getInHandMjs())
        position.vecHand.push_back(pTile->getMjValue());
    MidDirMahjong* pDrawn = mine.getDrawnMj();
    const auto& vecInHand = mine.getInHandMjs();
    // The drawn tile may stand apart from the row or already be in it; the search keeps it from
    // counting twice.
    if (pDrawn != nullptr &&
        std::find(vecInHand.begin(), vecInHand.end(), pDrawn) == vecInHand.end())
        position.vecHand.push_back(pDrawn->getMjValue());
    for (MidDirMahjong* pTile : mine.getShowOutMjs())
        position.vecMeldTiles.push_back(pTile->getMjValue());
    // Each set outside the hand accounts for three of the 14 tiles: 11 in hand give 3 / 3 = 1, and
    // 13 give 1 / 3 = 0.
    position.nFixedSets = (kFullHand - static_cast<int>(position.vecHand.size())) / 3;
    for (const auto* pList : {&position.vecHand, &position.vecMeldTiles})
        for (int nCode : *pList) position.sight.see(nCode);
    for (MidDirMahjong* pTile : mine.getPlayOutMjs()) position.sight.see(pTile->getMjValue());
    for (const SideMahjongManager* pSeat : {pLeft, pRight})
        if (pSeat != nullptr) readOpponent(const_cast<SideMahjongManager&>(*pSeat), position);
    return position;
}

void TableSightReader::readOpponent(SideMahjongManager& seat, HintPosition& position)
{
    LaidDownHand laid;
    for (SideDirMahjong* pTile : seat.getInHandMjs()) {
        if (pTile->getStatus() != MJ_STATUS_SHOW_OUT) continue;
        laid.vecStanding.push_back(pTile->getMjValue());
        position.sight.see(pTile->getMjValue());
    }
    for (SideDirMahjong* pTile : seat.getShowOutMjs()) {
        if (pTile->getStatus() != MJ_STATUS_SHOW_OUT) continue;
        laid.vecMeldTiles.push_back(pTile->getMjValue());
        position.sight.see(pTile->getMjValue());
    }
    for (SideDirMahjong* pTile : seat.getPlayOutMjs()) position.sight.see(pTile->getMjValue());
    // Sight is already filled here, so an undeclared seat still contributes its melds and
    // discards.
    if (seat.onGetMMStatus() != MM_STATUS_LIANG_DAO) return;
    // Covered triplets were skipped above and so count as fixed: 10 face-up tiles give (14 - 10) /
    // 3 = 1.
    laid.nFixedSets = (kFullHand - static_cast<int>(laid.vecStanding.size())) / 3;
    position.vecLaidDown.push_back(std::move(laid));
}

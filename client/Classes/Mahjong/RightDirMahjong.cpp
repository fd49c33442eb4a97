/*
 * Gives the right-hand opponent's tile its frame names and log name; status changes and drawing
 * come from SideDirMahjong.
 */
#include "Mahjong/RightDirMahjong.h"

namespace {

const SideDirMahjong::Names kRightNames{"right_in_hand.png", "right_playout_%d.png",
                                        "RightDirMahjong"};

} // namespace

RightDirMahjong::RightDirMahjong() : SideDirMahjong(kRightNames) {}

RightDirMahjong* RightDirMahjong::create(MJ_STATUS eStatus, int nMjValue)
{
    return engine::createAutoreleased<RightDirMahjong>(eStatus, nMjValue);
}

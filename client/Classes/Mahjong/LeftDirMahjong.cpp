/*
 * Makes the left seat's tile from the common side tile by giving it this seat's own names.
 */
#include "Mahjong/LeftDirMahjong.h"

namespace {

const SideDirMahjong::Names kLeftNames{"left_in_hand.png", "left_playout_%d.png", "LeftDirMahjong"};

} // namespace

LeftDirMahjong::LeftDirMahjong() : SideDirMahjong(kLeftNames) {}

LeftDirMahjong* LeftDirMahjong::create(MJ_STATUS eStatus, int nMjValue)
{
    return engine::createAutoreleased<LeftDirMahjong>(eStatus, nMjValue);
}

/*
 * Gives the tile base class its neutral defaults and the test for known tile codes.
 */
#include "Mahjong/Mahjong.h"

bool Mahjong::init(MJ_STATUS, int) { return engine::Node::init(); }

void Mahjong::changeStatus(MJ_STATUS) {}

bool Mahjong::isValidMjValue(int nMjValue)
{
    // The ranges leave gaps: 39 and 51 pass, while 40 and 50 do not.
    const bool bSuit = (nMjValue >= 31 && nMjValue <= 39) || (nMjValue >= 51 && nMjValue <= 59);
    return bSuit || nMjValue == 71 || nMjValue == 81 || nMjValue == 91;
}

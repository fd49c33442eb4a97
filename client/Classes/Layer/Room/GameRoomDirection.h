// The seat-to-direction rule of the table (PLAYER_DIR: where a seat sits on the screen, seen
// from the local player).
#pragma once

#include "GameNode/PlayerDir.h"

constexpr int PLAYER_DIR_COUNT = 3;

// The server numbers the three seats 0..2 in playing order: the seat after mine (cyclically)
// sits on my right, every other one on my left. A local seat of -1 (not listed) still gives
// an answer: seat 0 on the right, the others on the left.
inline PLAYER_DIR seatToDirection(int nSeatId, int nMySeatId)
{
    const int nDiff = nSeatId - nMySeatId;
    if (nDiff == 0) return DIR_MYSELF;
    if (nDiff == 1 || nDiff == -2) return DIR_RIGHT;
    return DIR_LEFT;
}

// Told when a tile of the local hand stands raised for a discard on the player's turn, and
// when none does any more (played, lowered for another pick, the turn or the round over).
#pragma once

class MidDirMahjong;

class MidHandRaiseListener {
public:
    virtual ~MidHandRaiseListener() = default;
    virtual void onDiscardRaised(MidDirMahjong* pTile) = 0;
    virtual void onDiscardLowered() = 0;
};

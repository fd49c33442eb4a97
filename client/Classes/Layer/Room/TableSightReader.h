// The position the discard hint works on, read off the three hands on the table: every tile of
// the local player's own hand, melds and discards; of the other seats only what lies face up
// (discards, melds, a laid-down hand). Their hidden tiles never count, whatever codes the
// server sent for them.
#pragma once

#include "Hint/DiscardHint.h"

class MidMahjongManager;
class SideMahjongManager;

class TableSightReader {
public:
    // A null opponent is an empty seat.
    static HintPosition read(const MidMahjongManager& mine, const SideMahjongManager* pLeft,
                             const SideMahjongManager* pRight);

private:
    static void readOpponent(SideMahjongManager& seat, HintPosition& position);
};

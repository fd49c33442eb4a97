// The short effects of a claim, a declaration or a win: the claimed tiles lying face up and the
// label "room/roomAnim/<name>.png" on its burst. Each lives in one effect node above everything
// of its manager and removes itself with its children.
#pragma once

#include <functional>

namespace engine {
class Node;
} // namespace engine

namespace ClaimEffect {

// The label of each effect and how many claimed tiles it shows.
struct Kind {
    const char* szLabel; // "peng", "gang", "ming" or "hu"
    int nTiles;
    float fMidTilesX; // where the local seat's row of claimed tiles starts
    bool bOpensTurn;  // the local player may discard once it ends
};
constexpr Kind kPeng{"peng", 3, 517, true};
constexpr Kind kGang{"gang", 4, 476, false}; // the replacement draw opens the turn
constexpr Kind kMing{"ming", 0, 0, false};
constexpr Kind kHu{"hu", 0, 0, true};

// The local seat: tiles in the middle of the table, the label fading out while it grows;
// onEnd runs when the effect is gone.
void showForMid(engine::Node* pManager, const Kind& kind, int nMjValue,
                const std::function<void()>& onEnd);

// An opponent: tiles from fTilesX rightwards, the label still at fLabelX, gone after 1.5 s.
void showForSide(engine::Node* pManager, const Kind& kind, int nMjValue, float fTilesX,
                 float fLabelX);

} // namespace ClaimEffect

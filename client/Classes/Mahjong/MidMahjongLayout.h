// Where the local hand's tiles stand, in table design units (a tile's bottom-left corner): the
// row, the drawn tile apart from it, the melds and the height of a raised tile. The manager's
// drawing steps in MidMahjongLayout.cpp place every tile from these.
#pragma once

#include "engine/base/Vec2.h"

#include <cstdint>

namespace MidMahjongLayout {

constexpr float kRowY = 13;
constexpr float kStep = 82;
constexpr int kMeldStartX = 31;
constexpr float kGangTopY = 41;
constexpr engine::Vec2 kDrawnPlace(1160, 13);
constexpr float kRaisedY = 73;
// A tile let go above this height is played; below it, it is raised.
constexpr float kPlayThresholdY = 70;
constexpr std::uint8_t kCoveredOpacity = 180;
// Standing tiles draw in front of the discards, which a raised tile reaches into.
constexpr int kStandingZOrder = 20;

// Where a falling tile starts: just below the middle of the table.
float dropStartY();

} // namespace MidMahjongLayout

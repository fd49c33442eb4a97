// How the local hand takes touches and keys: the listener's priority and the looks of picked,
// offered and refused tiles. The manager's picks, touches, keys and the requests they send are
// in MidMahjongInput.cpp.
#pragma once

#include "engine/base/Color.h"

#include <cstdint>

namespace MidMahjongInput {

// The hand sees touches before the scene's own handlers.
constexpr int kTouchPriority = -32;
constexpr std::uint8_t kTouchedOpacity = 180;
constexpr engine::Color3B kKeyChosenTint(255, 214, 120);
constexpr std::uint8_t kNotOfferedOpacity = 155;
constexpr std::uint8_t kNotGaiOpacity = 180;

void playCardClick();

} // namespace MidMahjongInput

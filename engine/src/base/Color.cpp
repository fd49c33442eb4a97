/*
 * Defines the colour constants and converts between byte channels (0 to 255) and float channels (0
 * to 1).
 */
#include "engine/base/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Clamping before the cast keeps out-of-range values from wrapping: 1.5 gives 255 and -0.2 gives
// 0. Halves round up, so 0.5 becomes 127.5 and then 128.
std::uint8_t toByte(float f)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

} // namespace

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a))
{
}

Color4F::Color4F(const Color4B& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
{
}

// fA is stored as given, without scaling or clamping.
Color4F::Color4F(const Color3B& c, float fA)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(fA)
{
}

} // namespace engine

/*
 * A width and height pair, zero by default, that scales both sides by one factor and compares them
 * exactly.
 */
#pragma once

namespace engine {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float fWidth, float fHeight) : width(fWidth), height(fHeight) {}

    constexpr Size operator*(float f) const { return {width * f, height * f}; }
    // Nothing checks f, so callers must pass a non-zero divisor.
    constexpr Size operator/(float f) const { return {width / f, height / f}; }
    constexpr bool operator==(const Size& o) const
    {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

} // namespace engine

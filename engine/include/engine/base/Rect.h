#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float fX, float fY, float fWidth, float fHeight)
        : origin(fX, fY), size(fWidth, fHeight)
    {
    }
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2.0f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2.0f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges included, so a touch on the border of a button counts.
    bool containsPoint(const Vec2& point) const;
    bool intersectsRect(const Rect& other) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& other) const;

    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};

} // namespace engine

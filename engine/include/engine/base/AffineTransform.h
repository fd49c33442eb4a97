#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static AffineTransform translation(float fX, float fY);
    static AffineTransform scale(float fX, float fY);
    // Clockwise by the given degrees (y up), as node rotations turn.
    static AffineTransform rotationClockwise(float fDegrees);

    // The transform that applies `first`, then this one.
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverse() const;
    Vec2 apply(const Vec2& point) const;
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& rect) const;

    bool operator==(const AffineTransform& o) const;

    static const AffineTransform IDENTITY;
};

} // namespace engine

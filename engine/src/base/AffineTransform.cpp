/*
 * Implements 2D affine transforms that map (x, y) to (a*x + c*y + tx, b*x + d*y + ty). The
 * factories start from a default-constructed transform and set only the entries they need.
 * concat() composes two transforms, inverse() undoes one, and apply() maps points or rectangles.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

const AffineTransform AffineTransform::IDENTITY{};

AffineTransform AffineTransform::translation(float fX, float fY)
{
    AffineTransform t;
    t.tx = fX;
    t.ty = fY;
    return t;
}

AffineTransform AffineTransform::scale(float fX, float fY)
{
    AffineTransform t;
    t.a = fX;
    t.d = fY;
    return t;
}

// The angle is negated because this matrix turns counter-clockwise for positive angles when y
// points up. For 90 degrees, b is -1 and c is 1, which sends (1, 0) to (0, -1).
AffineTransform AffineTransform::rotationClockwise(float fDegrees)
{
    const double dRadians = -static_cast<double>(fDegrees) * std::numbers::pi / 180.0;
    const float fCos = static_cast<float>(std::cos(dRadians));
    const float fSin = static_cast<float>(std::sin(dRadians));
    AffineTransform t;
    t.a = fCos;
    t.b = fSin;
    t.c = -fSin;
    t.d = fCos;
    return t;
}

// The result applies f first and this transform second, so the order matters: scale(2,
// 2).concat(translation(3, 0)) has tx = 2 * 3 = 6, while the reverse keeps tx = 3.
AffineTransform AffineTransform::concat(const AffineTransform& f) const
{
    AffineTransform r;
    r.a = a * f.a + c * f.b;
    r.b = b * f.a + d * f.b;
    r.c = a * f.c + c * f.d;
    r.d = b * f.c + d * f.d;
    r.tx = a * f.tx + c * f.ty + tx;
    r.ty = b * f.tx + d * f.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const
{
    const float fDet = a * d - b * c;
    if (fDet == 0.0f) {
        // A node scaled to zero has no inverse; nothing maps into it.
        return AffineTransform::scale(0.0f, 0.0f);
    }
    const float fInv = 1.0f / fDet;
    AffineTransform r;
    r.a = d * fInv;
    r.b = -b * fInv;
    r.c = -c * fInv;
    r.d = a * fInv;
    r.tx = (c * ty - d * tx) * fInv;
    r.ty = (b * tx - a * ty) * fInv;
    return r;
}

Vec2 AffineTransform::apply(const Vec2& p) const
{
    return Vec2(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
}

// Returns the upright box around the four mapped corners, as a rotation can make any of them the
// outermost. A unit square turned by 45 degrees gets sides of about 1.41.
Rect AffineTransform::apply(const Rect& rect) const
{
    const Vec2 corners[4] = {
        apply(Vec2(rect.getMinX(), rect.getMinY())), apply(Vec2(rect.getMaxX(), rect.getMinY())),
        apply(Vec2(rect.getMinX(), rect.getMaxY())), apply(Vec2(rect.getMaxX(), rect.getMaxY()))};
    float fMinX = corners[0].x, fMaxX = corners[0].x;
    float fMinY = corners[0].y, fMaxY = corners[0].y;
    for (const Vec2& corner : corners) {
        fMinX = std::min(fMinX, corner.x);
        fMaxX = std::max(fMaxX, corner.x);
        fMinY = std::min(fMinY, corner.y);
        fMaxY = std::max(fMaxY, corner.y);
    }
    return Rect(fMinX, fMinY, fMaxX - fMinX, fMaxY - fMinY);
}

bool AffineTransform::operator==(const AffineTransform& o) const
{
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

} // namespace engine

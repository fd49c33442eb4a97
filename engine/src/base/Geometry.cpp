/*
 * Defines the shared constants of Vec2, Size and Rect, along with distance, containment, overlap
 * and union. The anchors are fractions of a size, with y running from 0 at the bottom to 1 at the
 * top.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);
const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

float Vec2::length() const { return std::hypot(x, y); }

float Vec2::distance(const Vec2& o) const { return (*this - o).length(); }

// Tests each axis by itself, so the accepted area is a square: with tolerance 1, an offset of (1,
// 1) passes although its length is 1.41.
bool Vec2::fuzzyEquals(const Vec2& o, float fTolerance) const
{
    return std::fabs(x - o.x) <= fTolerance && std::fabs(y - o.y) <= fTolerance;
}

bool Rect::containsPoint(const Vec2& point) const
{
    // Edges count as inside, so a point on a border shared by two rectangles lies in both.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
        point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const
{
    // The comparisons are strict, so rectangles that merely touch count as intersecting.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

// Empty rectangles are not skipped: joining Rect::ZERO with one from (5, 5) to (6, 6) gives (0, 0)
// to (6, 6).
Rect Rect::unionWithRect(const Rect& other) const
{
    const float fMinX = std::min(getMinX(), other.getMinX());
    const float fMinY = std::min(getMinY(), other.getMinY());
    const float fMaxX = std::max(getMaxX(), other.getMaxX());
    const float fMaxY = std::max(getMaxY(), other.getMaxY());
    return Rect(fMinX, fMinY, fMaxX - fMinX, fMaxY - fMinY);
}

} // namespace engine

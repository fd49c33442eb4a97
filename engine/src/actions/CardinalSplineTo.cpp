/*
 * Moves a node along a smooth curve through a list of points. init keeps the points and the
 * tension, and each update asks pointAt, which depends only on its arguments, for the position at
 * progress t and gives it to the target. The points are absolute positions: the node's own
 * position is not read at the start.
 */
#include "engine/actions/CardinalSplineTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

CardinalSplineTo* CardinalSplineTo::create(float fDuration, const std::vector<Vec2>& vecPoints,
                                           float fTension)
{
    return createAutoreleased<CardinalSplineTo>(fDuration, vecPoints, fTension);
}

bool CardinalSplineTo::init(float fDuration, const std::vector<Vec2>& vecPoints, float fTension)
{
    if (vecPoints.empty()) {
        return false;
    }
    m_vecPoints = vecPoints;
    m_fTension = fTension;
    return initWithDuration(fDuration);
}

void CardinalSplineTo::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setPosition(pointAt(m_vecPoints, m_fTension, t));
    }
}

Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& vecPoints, float fTension, float t)
{
    if (vecPoints.empty()) {
        return Vec2::ZERO;
    }
    const std::size_t nLast = vecPoints.size() - 1;
    // A single point has no segment, and nLast - 1 below would wrap around.
    if (t >= 1.0f || nLast == 0) {
        return vecPoints[nLast];
    }
    const float fScaled = std::max(0.0f, t) * static_cast<float>(nLast);
    // Every segment gets an equal share of t, whatever its length. With 5 points nLast is 4, so t
    // = 0.625 gives fScaled 2.5, segment 2 and u 0.5. The min keeps nSegment + 1 in range should
    // the product round up to nLast.
    const std::size_t nSegment = std::min(nLast - 1, static_cast<std::size_t>(fScaled));
    const float u = fScaled - static_cast<float>(nSegment);
    // The segment runs from p1 to p2; p0 and p3 shape the tangents (repeated at the ends).
    const Vec2& p0 = vecPoints[nSegment == 0 ? 0 : nSegment - 1];
    const Vec2& p1 = vecPoints[nSegment];
    const Vec2& p2 = vecPoints[nSegment + 1];
    const Vec2& p3 = vecPoints[std::min(nLast, nSegment + 2)];
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tension 1 makes s zero, which leaves straight lines between the points; tension 0 gives a
    // Catmull-Rom curve. The four weights add up to 1 for any s.
    const float s = (1.0f - fTension) / 2.0f;
    const float b1 = s * (-u3 + 2.0f * u2 - u);
    const float b2 = s * (-u3 + u2) + (2.0f * u3 - 3.0f * u2 + 1.0f);
    const float b3 = s * (u3 - 2.0f * u2 + u) + (-2.0f * u3 + 3.0f * u2);
    const float b4 = s * (u3 - u2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

} // namespace engine

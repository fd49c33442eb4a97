#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the node along a cardinal spline through absolute control points, spending equal time
// on each segment, so it is at point i at progress i / (n - 1). Tension 0 gives a
// Catmull-Rom curve, 1 straight lines.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float fDuration, const std::vector<Vec2>& vecPoints,
                                    float fTension);
    bool init(float fDuration, const std::vector<Vec2>& vecPoints, float fTension);
    void update(float t) override;

    // The curve's point at progress t, for drawing a path or testing.
    static Vec2 pointAt(const std::vector<Vec2>& vecPoints, float fTension, float t);
    CardinalSplineTo() = default;

private:
    std::vector<Vec2> m_vecPoints;
    float m_fTension = 0.0f;
};

} // namespace engine

#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger (or the mouse) from press to release. Locations are in design units, y up.
// Threads: made, moved and read on the main thread only.
class Touch : public Ref {
public:
    Touch(int nId, const Vec2& location);

    int getId() const { return m_nId; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previousLocation; }
    const Vec2& getStartLocation() const { return m_startLocation; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }
    void moveTo(const Vec2& location);

private:
    int m_nId;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

} // namespace engine

/*
 * Keeps a touch's start fixed while each move shifts its current location into the previous one.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch::Touch(int nId, const Vec2& location)
    : m_nId(nId), m_location(location), m_previousLocation(location), m_startLocation(location)
{
}

void Touch::moveTo(const Vec2& location)
{
    // Saved before the overwrite, or both would be equal.
    m_previousLocation = m_location;
    m_location = location;
}

} // namespace engine

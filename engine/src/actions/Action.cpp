/*
 * Turns frame time into progress for an action's update(): an interval adds up each step's dt and
 * passes on a fraction from 0 to 1, while an instant action passes 1 on its first step and is then
 * done.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* pTarget) { m_pTarget = pTarget; }

void Action::stop() { m_pTarget = nullptr; }

bool Action::isDone() const { return true; }

void Action::update(float) {}

bool ActionInterval::initWithDuration(float fDuration)
{
    setDuration(std::max(0.0f, fDuration));
    m_dElapsed = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* pTarget)
{
    Action::startWithTarget(pTarget);
    m_dElapsed = 0.0;
}

bool ActionInterval::isDone() const { return m_dElapsed + TIME_EPSILON >= getDuration(); }

void ActionInterval::step(float dt)
{
    m_dElapsed += dt;
    const double dDuration = getDuration();
    // With a duration of 2 and 0.5 elapsed, t is 0.25; a zero duration goes straight to 1 without
    // dividing.
    const float t = (isDone() || dDuration <= 0.0)
        ? 1.0f
        : static_cast<float>(std::clamp(m_dElapsed / dDuration, 0.0, 1.0));
    update(t);
}

void ActionInstant::startWithTarget(Node* pTarget)
{
    Action::startWithTarget(pTarget);
    m_bDone = false;
}

bool ActionInstant::isDone() const { return m_bDone; }

void ActionInstant::step(float)
{
    m_bDone = true;
    update(1.0f);
}

} // namespace engine

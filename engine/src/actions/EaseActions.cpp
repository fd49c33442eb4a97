/*
 * Changes the pace of an inner action while keeping its length and its end state. ActionEase takes
 * over the inner duration, starts and stops the inner action along with itself, and on each update
 * passes it ease(t) in place of t. The subclasses supply the curve, and their init functions end
 * in initWithAction, which refuses a null inner action.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;
constexpr float HALF_PI = static_cast<float>(std::numbers::pi / 2.0);

} // namespace

bool ActionEase::initWithAction(ActionInterval* pInner)
{
    if (pInner == nullptr) {
        return false;
    }
    m_pInner = pInner;
    return initWithDuration(pInner->getDuration());
}

ActionEase::~ActionEase() = default;

void ActionEase::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(pTarget);
}

void ActionEase::stop()
{
    m_pInner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The end points are pinned so rounding in ease() never moves the final state.
    m_pInner->update(t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : ease(t)));
}

EaseIn* EaseIn::create(ActionInterval* pInner, float fRate)
{
    return createAutoreleased<EaseIn>(pInner, fRate);
}

bool EaseIn::init(ActionInterval* pInner, float fRate)
{
    m_fRate = fRate;
    return initWithAction(pInner);
}

// A rate above 1 starts slowly: with rate 2, t = 0.5 gives 0.25. Rate 1 leaves the pace as it is.
float EaseIn::ease(float t) const { return std::pow(t, m_fRate); }

EaseOut* EaseOut::create(ActionInterval* pInner, float fRate)
{
    return createAutoreleased<EaseOut>(pInner, fRate);
}

bool EaseOut::init(ActionInterval* pInner, float fRate)
{
    m_fRate = fRate;
    return initWithAction(pInner);
}

// The inverse curve of EaseIn, quick at first for rates above 1: with rate 2, t = 0.5 gives about
// 0.71. The rate is a divisor, so it must not be 0.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / m_fRate); }

EaseBackIn* EaseBackIn::create(ActionInterval* pInner)
{
    return createAutoreleased<EaseBackIn>(pInner);
}

bool EaseBackIn::init(ActionInterval* pInner) { return initWithAction(pInner); }

float EaseBackIn::ease(float t) const
{
    return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
}

EaseBackOut* EaseBackOut::create(ActionInterval* pInner)
{
    return createAutoreleased<EaseBackOut>(pInner);
}

bool EaseBackOut::init(ActionInterval* pInner) { return initWithAction(pInner); }

// EaseBackIn turned round: it runs past the goal and settles back, with t = 0.5 giving about 1.09.
float EaseBackOut::ease(float t) const
{
    const float u = t - 1.0f;
    return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
}

EaseSineIn* EaseSineIn::create(ActionInterval* pInner)
{
    return createAutoreleased<EaseSineIn>(pInner);
}

bool EaseSineIn::init(ActionInterval* pInner) { return initWithAction(pInner); }

// Slow start, full speed at the end: t = 0.5 gives about 0.29.
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * HALF_PI); }

EaseSineOut* EaseSineOut::create(ActionInterval* pInner)
{
    return createAutoreleased<EaseSineOut>(pInner);
}

bool EaseSineOut::init(ActionInterval* pInner) { return initWithAction(pInner); }

// Full speed at the start, slow end: t = 0.5 gives about 0.71.
float EaseSineOut::ease(float t) const { return std::sin(t * HALF_PI); }

} // namespace engine

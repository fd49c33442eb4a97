/*
 * Changes a node's position, scale, rotation, opacity or colour evenly over time. Creation stores
 * the goal or the amount of change, startWithTarget reads the node's present value, and update
 * sets a blend of start and goal. Each value is worked out afresh from these two, so rounding does
 * not add up, and changes made elsewhere to the same property are overwritten. The start therefore
 * has to come before the first update.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// The separate case for t = 1 is needed because fFrom + (fTo - fFrom) can miss fTo by a rounding
// error.
float lerp(float fFrom, float fTo, float t)
{
    // t = 1 lands exactly on fTo; eases may overshoot past either end.
    return t == 1.0f ? fTo : fFrom + (fTo - fFrom) * t;
}

// Clamps before the cast, since an ease may overshoot: from 0 to 255 at t = 1.09 the blend is
// about 278, which does not fit a byte. Rounding is to the nearest, so halfway from 0 to 255 gives
// 128.
std::uint8_t lerpByte(std::uint8_t nFrom, std::uint8_t nTo, float t)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(lerp(nFrom, nTo, t), 0.0f, 255.0f)));
}

} // namespace

MoveTo* MoveTo::create(float fDuration, const Vec2& position)
{
    return createAutoreleased<MoveTo>(fDuration, position);
}

bool MoveTo::init(float fDuration, const Vec2& position)
{
    m_endPosition = position;
    return initWithDuration(fDuration);
}

void MoveTo::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    // Read at the start and not in init, because the node may move between creation and start.
    m_startPosition = pTarget->getPosition();
}

void MoveTo::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setPosition(Vec2(lerp(m_startPosition.x, m_endPosition.x, t),
                                    lerp(m_startPosition.y, m_endPosition.y, t)));
    }
}

MoveBy* MoveBy::create(float fDuration, const Vec2& delta)
{
    return createAutoreleased<MoveBy>(fDuration, delta);
}

bool MoveBy::init(float fDuration, const Vec2& delta)
{
    m_byDelta = delta;
    return initWithDuration(fDuration);
}

// The goal depends on where the node stands now, so it is worked out anew at every start. Under
// Repeat the moves add up: from x = 10 with a delta of 5, the first round ends at 15 and the
// second at 20.
void MoveBy::startWithTarget(Node* pTarget)
{
    m_endPosition = pTarget->getPosition() + m_byDelta;
    MoveTo::startWithTarget(pTarget);
}

ScaleTo* ScaleTo::create(float fDuration, float fScale)
{
    return createAutoreleased<ScaleTo>(fDuration, fScale, fScale);
}

ScaleTo* ScaleTo::create(float fDuration, float fScaleX, float fScaleY)
{
    return createAutoreleased<ScaleTo>(fDuration, fScaleX, fScaleY);
}

bool ScaleTo::init(float fDuration, float fScaleX, float fScaleY)
{
    // These are absolute scales, not factors; ScaleBy is the relative kind.
    m_fEndX = fScaleX;
    m_fEndY = fScaleY;
    return initWithDuration(fDuration);
}

void ScaleTo::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_fStartX = pTarget->getScaleX();
    m_fStartY = pTarget->getScaleY();
}

void ScaleTo::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setScale(lerp(m_fStartX, m_fEndX, t), lerp(m_fStartY, m_fEndY, t));
    }
}

ScaleBy* ScaleBy::create(float fDuration, float fFactor)
{
    return createAutoreleased<ScaleBy>(fDuration, fFactor, fFactor);
}

ScaleBy* ScaleBy::create(float fDuration, float fFactorX, float fFactorY)
{
    return createAutoreleased<ScaleBy>(fDuration, fFactorX, fFactorY);
}

bool ScaleBy::init(float fDuration, float fFactorX, float fFactorY)
{
    // Only the factors are known at this point; the end scales need the node and are set in
    // startWithTarget.
    m_fFactorX = fFactorX;
    m_fFactorY = fFactorY;
    return initWithDuration(fDuration);
}

// Multiplies the scale found at the start: a scale of 2 with a factor of 1.5 ends at 3. Each
// restart multiplies again.
void ScaleBy::startWithTarget(Node* pTarget)
{
    m_fEndX = pTarget->getScaleX() * m_fFactorX;
    m_fEndY = pTarget->getScaleY() * m_fFactorY;
    ScaleTo::startWithTarget(pTarget);
}

RotateTo* RotateTo::create(float fDuration, float fDegrees)
{
    return createAutoreleased<RotateTo>(fDuration, fDegrees);
}

bool RotateTo::init(float fDuration, float fDegrees)
{
    m_fEnd = fDegrees;
    return initWithDuration(fDuration);
}

// Chooses the shorter way round to the wanted angle.
void RotateTo::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_fStart = pTarget->getRotation();
    // fmod keeps the sign of the difference and leaves less than a full turn, so one correction
    // brings it into -180 to 180. From 350 to 10 the difference is -340, which becomes 20. An
    // exact half turn keeps its direction.
    float fDelta = std::fmod(m_fEnd - m_fStart, 360.0f);
    if (fDelta > 180.0f) {
        fDelta -= 360.0f;
    } else if (fDelta < -180.0f) {
        fDelta += 360.0f;
    }
    m_fDelta = fDelta;
}

void RotateTo::update(float t)
{
    if (m_pTarget != nullptr) {
        // Ends at start plus delta, which can differ from m_fEnd by whole turns: going from 350 to
        // 10 ends at 370.
        m_pTarget->setRotation(lerp(m_fStart, m_fStart + m_fDelta, t));
    }
}

RotateBy* RotateBy::create(float fDuration, float fDegrees)
{
    return createAutoreleased<RotateBy>(fDuration, fDegrees);
}

bool RotateBy::init(float fDuration, float fDegrees)
{
    // Used as given, without the shortening done in RotateTo, so 720 makes two full turns.
    m_fDelta = fDegrees;
    return initWithDuration(fDuration);
}

void RotateBy::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_fStart = pTarget->getRotation();
}

void RotateBy::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setRotation(lerp(m_fStart, m_fStart + m_fDelta, t));
    }
}

FadeTo* FadeTo::create(float fDuration, std::uint8_t nOpacity)
{
    return createAutoreleased<FadeTo>(fDuration, nOpacity);
}

bool FadeTo::init(float fDuration, std::uint8_t nOpacity)
{
    m_nEnd = nOpacity;
    return initWithDuration(fDuration);
}

void FadeTo::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    // The fade begins at the opacity the node has now, so starting in the middle of another fade
    // causes no jump.
    m_nStart = pTarget->getOpacity();
}

void FadeTo::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setOpacity(lerpByte(m_nStart, m_nEnd, t));
    }
}

// Fixes only the goal, at 255. No starting opacity is given, so a node meant to appear from
// nothing has to be at 0 beforehand.
FadeIn* FadeIn::create(float fDuration)
{
    return createAutoreleased<FadeIn>(fDuration, std::uint8_t{255});
}

FadeOut* FadeOut::create(float fDuration)
{
    return createAutoreleased<FadeOut>(fDuration, std::uint8_t{0});
}

TintTo* TintTo::create(float fDuration, std::uint8_t nRed, std::uint8_t nGreen, std::uint8_t nBlue)
{
    return createAutoreleased<TintTo>(fDuration, Color3B(nRed, nGreen, nBlue));
}

TintTo* TintTo::create(float fDuration, const Color3B& color)
{
    return createAutoreleased<TintTo>(fDuration, color);
}

bool TintTo::init(float fDuration, const Color3B& color)
{
    m_end = color;
    return initWithDuration(fDuration);
}

void TintTo::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_start = pTarget->getColor();
}

void TintTo::update(float t)
{
    if (m_pTarget != nullptr) {
        // Each channel is blended and rounded by itself, so the colours in between lie on a
        // straight line in RGB.
        m_pTarget->setColor(Color3B(lerpByte(m_start.r, m_end.r, t),
                                    lerpByte(m_start.g, m_end.g, t),
                                    lerpByte(m_start.b, m_end.b, t)));
    }
}

// Only the duration matters: in a Sequence it pushes back the start of the steps after it.
DelayTime* DelayTime::create(float fDuration) { return createAutoreleased<DelayTime>(fDuration); }

bool DelayTime::init(float fDuration) { return initWithDuration(fDuration); }

} // namespace engine

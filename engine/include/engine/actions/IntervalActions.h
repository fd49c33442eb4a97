/*
 * Timed changes to one property of a node: its position, scale, rotation, opacity or colour. The
 * goal is fixed by init(), the starting value belongs to startWithTarget(), and update(t) sets the
 * state between the two. Because the start is taken when the action begins and not when it is
 * created, an action in a sequence carries on from where the one before it left the node.
 */
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the node's position to an absolute point.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float fDuration, const Vec2& position);
    bool init(float fDuration, const Vec2& position);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    MoveTo() = default;

protected:
    Vec2 m_endPosition;
    Vec2 m_startPosition;
};

// Moves the node's position by a relative amount.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float fDuration, const Vec2& delta);
    bool init(float fDuration, const Vec2& delta);
    // MoveBy inherits update() from MoveTo, which heads for m_endPosition, so the end has to be
    // worked out here from the node's position and m_byDelta. A node at (10, 20) with a delta of
    // (5, 0) ends at (15, 20).
    void startWithTarget(Node* pTarget) override;
    MoveBy() = default;

protected:
    Vec2 m_byDelta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float fDuration, float fScale);
    static ScaleTo* create(float fDuration, float fScaleX, float fScaleY);
    bool init(float fDuration, float fScaleX, float fScaleY);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    ScaleTo() = default;

protected:
    float m_fEndX = 1.0f, m_fEndY = 1.0f;
    float m_fStartX = 1.0f, m_fStartY = 1.0f;
};

// Multiplies the node's scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float fDuration, float fFactor);
    static ScaleBy* create(float fDuration, float fFactorX, float fFactorY);
    bool init(float fDuration, float fFactorX, float fFactorY);
    // Turns the factors into the absolute end scale that the inherited update() works towards: a
    // scale of 2 with a factor of 1.5 ends at 3.
    void startWithTarget(Node* pTarget) override;
    ScaleBy() = default;

protected:
    float m_fFactorX = 1.0f, m_fFactorY = 1.0f;
};

// Turns to an absolute angle (clockwise degrees) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float fDuration, float fDegrees);
    bool init(float fDuration, float fDegrees);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    RotateTo() = default;

protected:
    float m_fEnd = 0.0f;
    float m_fStart = 0.0f;
    // The signed turn from start to end, known only once the node's angle is. From 350 to 10
    // degrees the short way is +20, not -340.
    float m_fDelta = 0.0f;
};

// Turns by a relative angle (clockwise degrees).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float fDuration, float fDegrees);
    bool init(float fDuration, float fDegrees);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    RotateBy() = default;

protected:
    // Given at creation, unlike the delta of RotateTo, which depends on the node's angle; a
    // negative value turns anticlockwise.
    float m_fDelta = 0.0f;
    float m_fStart = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float fDuration, std::uint8_t nOpacity);
    bool init(float fDuration, std::uint8_t nOpacity);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    FadeTo() = default;

protected:
    std::uint8_t m_nEnd = 255;
    std::uint8_t m_nStart = 255;
};

// Adds only a create(). The start comes from FadeTo, so the fade begins at the opacity the node
// has at that moment, not at a fixed one.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float fDuration);
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float fDuration);
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float fDuration, std::uint8_t nRed, std::uint8_t nGreen,
                          std::uint8_t nBlue);
    static TintTo* create(float fDuration, const Color3B& color);
    bool init(float fDuration, const Color3B& color);
    void startWithTarget(Node* pTarget) override;
    void update(float t) override;
    TintTo() = default;

protected:
    Color3B m_end;
    Color3B m_start;
};

// Does nothing for its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float fDuration);
    bool init(float fDuration);
    DelayTime() = default;
};

} // namespace engine

#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one node at a time: the
// action manager calls startWithTarget(), then step(dt) once per frame until isDone(), then
// stop(). Composite actions drive their children through update(t), t the progress 0..1.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* pTarget);
    virtual void stop();
    virtual bool isDone() const;
    virtual void step(float dt) = 0;
    // Applies the state at progress t (0 = start, 1 = end).
    virtual void update(float t);

    Node* getTarget() const { return m_pTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }
    Action() = default;

protected:
    Node* m_pTarget = nullptr;

private:
    int m_nTag = INVALID_TAG;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_fDuration; }
    FiniteTimeAction() = default;

protected:
    void setDuration(float fDuration) { m_fDuration = fDuration; }

private:
    float m_fDuration = 0.0f;
};

// A finite action that spreads update(t) over its duration. Elapsed time is kept in double
// and a step that comes within TIME_EPSILON of the end counts as the end, so in stepping
// mode an action of d seconds ends exactly in the frame that reaches d.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double TIME_EPSILON = 1e-4;

    void startWithTarget(Node* pTarget) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return m_dElapsed; }
    ActionInterval() = default;

protected:
    bool initWithDuration(float fDuration);

private:
    double m_dElapsed = 0.0;
};

// A finite action of no duration: its effect happens in update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* pTarget) override;
    bool isDone() const override;
    void step(float dt) override;
    ActionInstant() = default;

private:
    bool m_bDone = false;
};

} // namespace engine

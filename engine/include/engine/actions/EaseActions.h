/*
 * Changes the pacing of an interval action without changing what it does. The ActionEase base
 * holds the inner action and takes the start, stop and update calls, while a subclass supplies
 * only the curve in ease(t). The wrapper is an interval action itself, so it can go wherever one
 * is accepted, including inside another ease.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Runs an interval action with its progress reshaped by ease(t); ease(0) = 0 and
// ease(1) = 1, so the end points stay.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* pTarget) override;
    void stop() override;
    void update(float t) override;
    ActionEase() = default;

protected:
    bool initWithAction(ActionInterval* pInner);
    // The result may leave the range 0 to 1, as the back curves do, so the inner action's update()
    // has to cope with progress outside it.
    virtual float ease(float t) const = 0;

private:
    // Held by a RefPtr, so the inner action lives at least as long as the wrapper refers to it.
    RefPtr<ActionInterval> m_pInner;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* pInner, float fRate);
    bool init(ActionInterval* pInner, float fRate);
    EaseIn() = default;

protected:
    float ease(float t) const override;

private:
    // Set per object, so two eases of this class can bend their progress differently.
    float m_fRate = 1.0f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* pInner, float fRate);
    bool init(ActionInterval* pInner, float fRate);
    EaseOut() = default;

protected:
    float ease(float t) const override;

private:
    float m_fRate = 1.0f;
};

// Backs off a little before moving (overshoots below 0 early on).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* pInner);
    bool init(ActionInterval* pInner);
    EaseBackIn() = default;

protected:
    float ease(float t) const override;
};

// Overshoots the end a little and settles back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* pInner);
    bool init(ActionInterval* pInner);
    EaseBackOut() = default;

protected:
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* pInner);
    bool init(ActionInterval* pInner);
    EaseSineIn() = default;

protected:
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* pInner);
    bool init(ActionInterval* pInner);
    EaseSineOut() = default;

protected:
    float ease(float t) const override;
};

} // namespace engine

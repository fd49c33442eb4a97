/*
 * Steps that take effect at once, mostly useful between timed actions in a sequence. Each class
 * takes its argument in init() and does its work in update(), which the ActionInstant base reaches
 * on the first step.
 */
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    bool init(std::function<void()> func);
    void update(float t) override;
    CallFunc() = default;

private:
    // Kept as long as the action lives, so anything it captures by pointer or reference must still
    // exist when the action runs.
    std::function<void()> m_func;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    bool init(std::function<void(Node*)> func);
    void update(float t) override;
    CallFuncN() = default;

private:
    std::function<void(Node*)> m_func;
};

// Removes the node from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    // Belongs at the end of a sequence: removal with cleanup stops the node's actions, so steps
    // due later would not run.
    static RemoveSelf* create(bool bCleanup = true);
    bool init(bool bCleanup);
    void update(float t) override;
    RemoveSelf() = default;

private:
    bool m_bCleanup = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place() = default;

private:
    Vec2 m_position;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init();
    void update(float t) override;
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init();
    void update(float t) override;
    Hide() = default;
};

} // namespace engine

/*
 * Actions that do all their work in one update, whatever the progress value: call a function, or
 * remove, place, show or hide the node. The work is in update and not in the start, so a parent
 * such as Sequence decides the moment, and each further update would do it again.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> func)
{
    return createAutoreleased<CallFunc>(std::move(func));
}

bool CallFunc::init(std::function<void()> func)
{
    m_func = std::move(func);
    return true;
}

void CallFunc::update(float)
{
    // Runs without looking at the target, so it works even when there is none.
    if (m_func) {
        m_func();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func)
{
    return createAutoreleased<CallFuncN>(std::move(func));
}

bool CallFuncN::init(std::function<void(Node*)> func)
{
    m_func = std::move(func);
    return true;
}

void CallFuncN::update(float)
{
    // The node is handed over at call time, so the function need not hold a pointer to it.
    if (m_func && m_pTarget != nullptr) {
        m_func(m_pTarget);
    }
}

RemoveSelf* RemoveSelf::create(bool bCleanup) { return createAutoreleased<RemoveSelf>(bCleanup); }

bool RemoveSelf::init(bool bCleanup)
{
    m_bCleanup = bCleanup;
    return true;
}

void RemoveSelf::update(float)
{
    if (m_pTarget != nullptr) {
        // Removal with cleanup can stop the action that is running this very update, so no member
        // is used after the call.
        m_pTarget->removeFromParentAndCleanup(m_bCleanup);
    }
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& position)
{
    m_position = position;
    return true;
}

void Place::update(float)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setPosition(m_position);
    }
}

Show* Show::create() { return createAutoreleased<Show>(); }

bool Show::init() { return true; }

void Show::update(float)
{
    if (m_pTarget != nullptr) {
        // Sets the state outright and does not toggle it, so a repeat changes nothing.
        m_pTarget->setVisible(true);
    }
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }

bool Hide::init() { return true; }

void Hide::update(float)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setVisible(false);
    }
}

} // namespace engine

#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

namespace detail {

// The non-null actions of a create(a, b, c[, nullptr]) call, in order.
inline void appendAction(std::vector<FiniteTimeAction*>& vec, FiniteTimeAction* pAction)
{
    if (pAction != nullptr) {
        vec.push_back(pAction);
    }
}
inline void appendAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}

template <typename... Actions>
std::vector<FiniteTimeAction*> collectActions(Actions... actions)
{
    std::vector<FiniteTimeAction*> vecActions;
    (appendAction(vecActions, actions), ...);
    return vecActions;
}

} // namespace detail

// Runs its actions one after the other. create(a, b, c) or create(a, b, c, nullptr); null
// entries are skipped, and a sequence of nothing fails (returns null). Steps due at the same
// moment all run, even when one of them stops the sequence (removes its node with cleanup);
// nothing after that moment does.
class Sequence : public ActionInterval {
public:
    template <typename... Actions>
    static Sequence* create(Actions... actions)
    {
        return createWithVector(detail::collectActions(actions...));
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& vecActions);
    bool init(const std::vector<FiniteTimeAction*>& vecActions);
    ~Sequence() override;

    void startWithTarget(Node* pTarget) override;
    void stop() override;
    void update(float t) override;
    Sequence() = default;

private:
    void finishUpTo(std::size_t nEnd);
    void startChild(std::size_t nIndex, Node* pTarget);

    std::vector<RefPtr<FiniteTimeAction>> m_vecActions;
    std::vector<double> m_vecStartTimes;
    std::size_t m_nCurrent = 0;
    bool m_bCurrentStarted = false;
};

// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions... actions)
    {
        return createWithVector(detail::collectActions(actions...));
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& vecActions);
    bool init(const std::vector<FiniteTimeAction*>& vecActions);
    ~Spawn() override;

    void startWithTarget(Node* pTarget) override;
    void stop() override;
    void update(float t) override;
    Spawn() = default;

private:
    std::vector<RefPtr<FiniteTimeAction>> m_vecActions;
    std::vector<bool> m_vecFinished;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* pAction, unsigned int nTimes);
    bool init(FiniteTimeAction* pAction, unsigned int nTimes);
    ~Repeat() override;

    void startWithTarget(Node* pTarget) override;
    void stop() override;
    void update(float t) override;
    Repeat() = default;

private:
    RefPtr<FiniteTimeAction> m_pInner;
    unsigned int m_nTimes = 0;
    unsigned int m_nCompleted = 0;
};

// Runs an interval action again and again until stopped; leftover time of one round carries
// into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* pAction);
    bool init(ActionInterval* pAction);
    ~RepeatForever() override;

    void startWithTarget(Node* pTarget) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    RepeatForever() = default;

private:
    RefPtr<ActionInterval> m_pInner;
};

} // namespace engine

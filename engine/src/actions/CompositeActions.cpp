/*
 * Builds one action out of others, run in order, side by side, a set number of times or without
 * end. Sequence, Spawn and Repeat turn their own progress into a local progress from 0 to 1 and
 * pass it to the children through update, while RepeatForever steps its inner action with real
 * time. A child's update may stop the whole action, which shows as a null m_pTarget, so that is
 * looked at after a child has run.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

// Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& vecActions)
{
    return createAutoreleased<Sequence>(vecActions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& vecActions)
{
    if (vecActions.empty()) {
        return false;
    }
    m_vecActions.assign(vecActions.begin(), vecActions.end());
    double dTotal = 0.0;
    // Start times are running sums: durations 1, 2 and 0.5 give starts 0, 1 and 3 and a total of
    // 3.5. They are appended, so init may run only once per object, and no entry may be null.
    for (FiniteTimeAction* pAction : m_vecActions) {
        m_vecStartTimes.push_back(dTotal);
        dTotal += pAction->getDuration();
    }
    return initWithDuration(static_cast<float>(dTotal));
}

Sequence::~Sequence() = default;

// Only rewinds. Each child is started from update when its turn comes, so it reads the node as the
// earlier children left it.
void Sequence::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_nCurrent = 0;
    m_bCurrentStarted = false;
}

void Sequence::stop()
{
    // Only the child in progress is stopped here: update has stopped the finished ones, and the
    // later ones have not been started.
    if (m_bCurrentStarted && m_nCurrent < m_vecActions.size()) {
        m_vecActions[m_nCurrent]->stop();
    }
    m_bCurrentStarted = false;
    ActionInterval::stop();
}

// Called on every update of the current child; the flag lets only the first call start it.
void Sequence::startChild(std::size_t nIndex, Node* pTarget)
{
    if (!m_bCurrentStarted) {
        m_vecActions[nIndex]->startWithTarget(pTarget);
        m_bCurrentStarted = true;
    }
}

void Sequence::update(float t)
{
    // Kept for the steps due at this same moment: when one of them stops the sequence (its
    // node removed with cleanup), the ones after it still run, as a chain of calls would.
    // The action manager keeps the node alive through the step.
    Node* pTarget = m_pTarget;
    bool bStopped = false;
    const double dNow = static_cast<double>(t) * getDuration();
    // Finishes every child whose end has been reached, so one long frame may pass several, each
    // still getting its start, its final update and its stop. With durations 1, 2 and 0.5 and dNow
    // at 3.2, the first two finish and the third is then updated to 0.4.
    while (m_nCurrent < m_vecActions.size()) {
        const double dEnd = m_vecStartTimes[m_nCurrent] + m_vecActions[m_nCurrent]->getDuration();
        // At t = 1 the times are not compared, so rounding cannot leave the last child unfinished.
        if (t < 1.0f && dNow + TIME_EPSILON < dEnd) {
            break;
        }
        startChild(m_nCurrent, pTarget);
        m_vecActions[m_nCurrent]->update(1.0f);
        m_vecActions[m_nCurrent]->stop();
        m_bCurrentStarted = false;
        ++m_nCurrent;
        bStopped = bStopped || m_pTarget == nullptr;
    }
    // The duration test keeps the division below away from zero.
    if (!bStopped && m_nCurrent < m_vecActions.size() &&
        m_vecActions[m_nCurrent]->getDuration() > 0.0f) {
        FiniteTimeAction* pChild = m_vecActions[m_nCurrent];
        startChild(m_nCurrent, pTarget);
        const double dLocal = (dNow - m_vecStartTimes[m_nCurrent]) / pChild->getDuration();
        pChild->update(static_cast<float>(std::clamp(dLocal, 0.0, 1.0)));
    }
}

// Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& vecActions)
{
    return createAutoreleased<Spawn>(vecActions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& vecActions)
{
    if (vecActions.empty()) {
        return false;
    }
    m_vecActions.assign(vecActions.begin(), vecActions.end());
    // The longest child sets the length; shorter ones finish earlier and are skipped from then on.
    float fLongest = 0.0f;
    for (FiniteTimeAction* pAction : m_vecActions) {
        fLongest = std::max(fLongest, pAction->getDuration());
    }
    m_vecFinished.assign(m_vecActions.size(), false);
    return initWithDuration(fLongest);
}

Spawn::~Spawn() = default;

void Spawn::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_vecFinished.assign(m_vecActions.size(), false);
    for (FiniteTimeAction* pAction : m_vecActions) {
        pAction->startWithTarget(pTarget);
    }
}

void Spawn::stop()
{
    // update never stops a child that has finished, so all of them are stopped here.
    for (FiniteTimeAction* pAction : m_vecActions) {
        pAction->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const double dNow = static_cast<double>(t) * getDuration();
    for (std::size_t i = 0; i < m_vecActions.size(); ++i) {
        if (m_vecFinished[i]) {
            continue;
        }
        const double dDuration = m_vecActions[i]->getDuration();
        // With a longest child of 4 seconds, a child of 1 second gets 0.5 at t = 0.125 and its
        // final 1 at t = 0.25. A child of no duration has already ended at t = 0, so it is not
        // divided by.
        const bool bEnd = t >= 1.0f || dNow + TIME_EPSILON >= dDuration;
        const double dLocal = bEnd ? 1.0 : std::clamp(dNow / dDuration, 0.0, 1.0);
        // Keeps the final update from being repeated, which would make an instant child act again
        // on every frame.
        m_vecFinished[i] = bEnd;
        m_vecActions[i]->update(static_cast<float>(dLocal));
        // Once the spawn has been stopped, the children after this one are not updated, unlike the
        // steps due in a Sequence.
        if (m_pTarget == nullptr) {
            return;
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* pAction, unsigned int nTimes)
{
    return createAutoreleased<Repeat>(pAction, nTimes);
}

bool Repeat::init(FiniteTimeAction* pAction, unsigned int nTimes)
{
    if (pAction == nullptr || nTimes == 0) {
        return false;
    }
    m_pInner = pAction;
    m_nTimes = nTimes;
    return initWithDuration(pAction->getDuration() * static_cast<float>(nTimes));
}

Repeat::~Repeat() = default;

void Repeat::startWithTarget(Node* pTarget)
{
    ActionInterval::startWithTarget(pTarget);
    m_nCompleted = 0;
    m_pInner->startWithTarget(pTarget);
}

void Repeat::stop()
{
    m_pInner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    const double dInner = m_pInner->getDuration();
    const double dRounds = static_cast<double>(t) * m_nTimes;
    // Turns the tolerance from seconds into rounds. For an inner action of no duration it is one
    // whole round, so the first round is due even at t = 0.
    const double dEpsilon = dInner > 0.0 ? TIME_EPSILON / dInner : 1.0;
    // Ends every round passed since the last update. With 3 rounds, t = 0.75 makes dRounds 2.25:
    // two rounds finish and the third is updated to 0.25.
    while (m_nCompleted < m_nTimes && (t >= 1.0f || dRounds + dEpsilon >= m_nCompleted + 1.0)) {
        m_pInner->update(1.0f);
        // Without a target there is nothing to restart the inner action on.
        if (m_pTarget == nullptr) {
            return;
        }
        m_pInner->stop();
        ++m_nCompleted;
        // A new start lets a relative action such as MoveBy go on from where the last round ended.
        // After the last round there is no restart.
        if (m_nCompleted < m_nTimes) {
            m_pInner->startWithTarget(m_pTarget);
        }
    }
    if (m_nCompleted < m_nTimes) {
        m_pInner->update(static_cast<float>(std::clamp(dRounds - m_nCompleted, 0.0, 1.0)));
    }
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* pAction)
{
    return createAutoreleased<RepeatForever>(pAction);
}

bool RepeatForever::init(ActionInterval* pAction)
{
    if (pAction == nullptr) {
        return false;
    }
    m_pInner = pAction;
    return true;
}

RepeatForever::~RepeatForever() = default;

void RepeatForever::startWithTarget(Node* pTarget)
{
    Action::startWithTarget(pTarget);
    m_pInner->startWithTarget(pTarget);
}

void RepeatForever::stop()
{
    m_pInner->stop();
    Action::stop();
}

// Endless by design, so it runs until it is stopped from outside or by its inner action.
bool RepeatForever::isDone() const { return false; }

// Runs the inner action on its own clock and restarts it when done, handing the time past the end
// to the new round. A round of 1 second that has elapsed 1.05 passes on 0.05, so the rhythm does
// not drift. The target is tested first because the inner step may have stopped this action.
void RepeatForever::step(float dt)
{
    m_pInner->step(dt);
    if (m_pTarget == nullptr || !m_pInner->isDone()) {
        return;
    }
    // A round of no duration runs once per frame, not again on its own leftover.
    const double dLeftover = m_pInner->getDuration() > 0.0f
        ? std::max(0.0, m_pInner->getElapsed() - m_pInner->getDuration())
        : 0.0;
    m_pInner->stop();
    m_pInner->startWithTarget(m_pTarget);
    if (dLeftover > 0.0) {
        m_pInner->step(static_cast<float>(dLeftover));
    }
}

} // namespace engine

/*
 * Keeps running actions in one list of slots, with a count of live slots per target and a set of
 * paused targets, and steps them from update(). A step may add or remove actions while the list is
 * being walked, so a removal then only empties its slot, and compact() erases the empty ones once
 * the walk is over. Every removal goes through releaseSlot(), which keeps the counts in line with
 * the slots.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* pAction, Node* pTarget, bool bPaused)
{
    if (pAction == nullptr || pTarget == nullptr) {
        return;
    }
    // An action added from inside a step is marked fresh, so the running update() skips it and its
    // first step comes with the next one.
    m_vecSlots.push_back(Slot{pAction, pTarget, m_bUpdating});
    ++m_mapCount[pTarget];
    // Pausing is per target, so this also holds back actions the target already has.
    if (bPaused) {
        m_setPaused.insert(pTarget);
    }
    pAction->startWithTarget(pTarget);
}

// Empties the slot without erasing it, so the indexes in the callers' loops stay valid; a target's
// count entry goes with its last action.
void ActionManager::releaseSlot(std::size_t nIndex)
{
    Slot& slot = m_vecSlots[nIndex];
    if (slot.pAction == nullptr) {
        return;
    }
    // Dropped last, when the slot is already empty: the action's end may reach back here.
    const RefPtr<Action> pAction = std::move(slot.pAction);
    const Node* pTarget = slot.pTarget;
    m_bHasEmptySlots = true;
    auto it = m_mapCount.find(pTarget);
    if (it != m_mapCount.end() && --it->second == 0) {
        m_mapCount.erase(it);
    }
}

void ActionManager::removeAction(Action* pAction)
{
    for (std::size_t i = 0; i < m_vecSlots.size(); ++i) {
        if (m_vecSlots[i].pAction == pAction) {
            pAction->stop();
            releaseSlot(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* pTarget)
{
    if (m_mapCount.count(pTarget) != 0) {
        for (std::size_t i = 0; i < m_vecSlots.size(); ++i) {
            if (m_vecSlots[i].pAction != nullptr && m_vecSlots[i].pTarget == pTarget) {
                m_vecSlots[i].pAction->stop();
                releaseSlot(i);
            }
        }
    }
    m_setPaused.erase(pTarget);
    compact();
}

void ActionManager::removeActionByTag(int nTag, Node* pTarget)
{
    if (Action* pAction = getActionByTag(nTag, pTarget)) {
        removeAction(pAction);
    }
}

void ActionManager::removeAllActions()
{
    for (std::size_t i = 0; i < m_vecSlots.size(); ++i) {
        if (m_vecSlots[i].pAction != nullptr) {
            m_vecSlots[i].pAction->stop();
            releaseSlot(i);
        }
    }
    m_setPaused.clear();
    compact();
}

Action* ActionManager::getActionByTag(int nTag, const Node* pTarget) const
{
    if (m_mapCount.count(pTarget) == 0) {
        return nullptr;
    }
    for (const Slot& slot : m_vecSlots) {
        if (slot.pAction != nullptr && slot.pTarget == pTarget && slot.pAction->getTag() == nTag) {
            return slot.pAction;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* pTarget) const
{
    auto it = m_mapCount.find(pTarget);
    return it == m_mapCount.end() ? 0 : it->second;
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    std::size_t nCount = 0;
    for (const auto& entry : m_mapCount) {
        nCount += entry.second;
    }
    return nCount;
}

bool ActionManager::hasActiveActions() const
{
    // The count map holds only targets with a live action, so one entry outside the paused set is
    // enough.
    return std::any_of(m_mapCount.begin(), m_mapCount.end(),
                       [this](const auto& entry) { return m_setPaused.count(entry.first) == 0; });
}

void ActionManager::pauseTarget(Node* pTarget) { m_setPaused.insert(pTarget); }

void ActionManager::resumeTarget(Node* pTarget) { m_setPaused.erase(pTarget); }

bool ActionManager::isTargetPaused(const Node* pTarget) const
{
    return m_setPaused.count(pTarget) != 0;
}

void ActionManager::update(float dt)
{
    m_bUpdating = true;
    // Indexing, not iterators: an action's step may add actions.
    for (std::size_t i = 0; i < m_vecSlots.size(); ++i) {
        stepSlot(i, dt);
    }
    for (Slot& slot : m_vecSlots) {
        slot.bFresh = false;
    }
    m_bUpdating = false;
    compact();
}

void ActionManager::stepSlot(std::size_t nIndex, float dt)
{
    const Slot& slot = m_vecSlots[nIndex];
    if (slot.pAction == nullptr || slot.bFresh ||
        (!m_setPaused.empty() && m_setPaused.count(slot.pTarget) != 0)) {
        return;
    }
    // Action and node kept alive through the step: a step may stop this very action or
    // remove its node (CallFunc, RemoveSelf), and the steps due with it still run.
    const RefPtr<Action> pAction = slot.pAction;
    const RefPtr<Node> pTarget = slot.pTarget;
    pAction->step(dt);
    // The step may have grown the list and moved its slots, so the slot is looked up again by
    // index; the comparison skips an action that the step itself removed, which is already stopped
    // and released.
    if (m_vecSlots[nIndex].pAction == pAction && pAction->isDone()) {
        pAction->stop();
        releaseSlot(nIndex);
    }
}

void ActionManager::compact()
{
    // During an update the erase is left to the call at its end, since shifting the slots would
    // make the loop pass over actions.
    if (m_bUpdating || !m_bHasEmptySlots) {
        return;
    }
    std::erase_if(m_vecSlots, [](const Slot& slot) { return slot.pAction == nullptr; });
    m_bHasEmptySlots = false;
}

} // namespace engine

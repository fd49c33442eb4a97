#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Steps every running action once per frame (a system update of the Director's scheduler).
// It retains each action while it runs. Actions added during a frame start stepping in the
// next one; actions removed during a frame are not stepped again.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* pAction, Node* pTarget, bool bPaused);
    void removeAction(Action* pAction);
    void removeAllActionsFromTarget(Node* pTarget);
    void removeActionByTag(int nTag, Node* pTarget);
    void removeAllActions();

    Action* getActionByTag(int nTag, const Node* pTarget) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* pTarget) const;
    std::size_t getNumberOfRunningActions() const;
    // True while an action of a target that is not paused waits for its next step.
    bool hasActiveActions() const;

    void pauseTarget(Node* pTarget);
    void resumeTarget(Node* pTarget);
    bool isTargetPaused(const Node* pTarget) const;

    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> pAction; // null once removed, until compact()
        Node* pTarget;          // owns its actions, so never outlives them here
        bool bFresh;
    };

    void stepSlot(std::size_t nIndex, float dt);
    void releaseSlot(std::size_t nIndex);
    void compact();

    std::vector<Slot> m_vecSlots;
    std::unordered_map<const Node*, std::size_t> m_mapCount;
    std::unordered_set<const Node*> m_setPaused;
    bool m_bUpdating = false;
    bool m_bHasEmptySlots = false;
};

} // namespace engine

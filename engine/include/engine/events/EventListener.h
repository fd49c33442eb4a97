#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every listener. A listener is registered once, either with a fixed priority or
// bound to a node (scene-graph priority); the dispatcher retains it while registered.
// Threads: listeners and their callbacks belong to the main thread, as the dispatcher does;
// only retain() and release() are safe from other threads.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, TextInput, Custom, Mouse };

    Type getType() const { return m_eType; }
    void setEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool isEnabled() const { return m_bEnabled; }
    // The node for scene-graph priority, null for fixed priority.
    Node* getSceneGraphNode() const { return m_pNode; }
    int getFixedPriority() const { return m_nFixedPriority; }
    bool isRegistered() const { return m_bRegistered; }

protected:
    explicit EventListener(Type eType) : m_eType(eType) {}

private:
    friend class EventDispatcher;

    Type m_eType;
    bool m_bEnabled = true;
    bool m_bRegistered = false;
    Node* m_pNode = nullptr;
    int m_nFixedPriority = 0;
    unsigned long long m_nOrder = 0;
};

} // namespace engine

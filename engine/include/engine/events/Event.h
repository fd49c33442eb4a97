#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

// What a listener is called with. A handler may stop propagation: the listeners after it in
// dispatch order are not called for this event. Threads: events are made and delivered on the
// main thread; every function of these classes belongs to it.
class Event {
public:
    enum class Type { Touch, Keyboard, TextInput, Custom, Mouse };

    explicit Event(Type eType) : m_eType(eType) {}
    virtual ~Event() = default;

    Type getType() const { return m_eType; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return m_pCurrentTarget; }
    void setCurrentTarget(Node* pNode) { m_pCurrentTarget = pNode; }
    void stopPropagation() { m_bStopped = true; }
    bool isStopped() const { return m_bStopped; }

private:
    Type m_eType;
    Node* m_pCurrentTarget = nullptr;
    bool m_bStopped = false;
};

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase ePhase) : Event(Type::Touch), m_ePhase(ePhase) {}
    TouchPhase getPhase() const { return m_ePhase; }

private:
    TouchPhase m_ePhase;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode eKey, bool bPressed)
        : Event(Type::Keyboard), m_eKey(eKey), m_bPressed(bPressed)
    {
    }
    KeyCode getKeyCode() const { return m_eKey; }
    bool isPressed() const { return m_bPressed; }

private:
    KeyCode m_eKey;
    bool m_bPressed;
};

// A turn of the mouse wheel over a point (design units, y up); positive turns away from the
// player (towards the top of a page).
class EventMouse : public Event {
public:
    EventMouse(const Vec2& location, float fScrollY)
        : Event(Type::Mouse), m_location(location), m_fScrollY(fScrollY)
    {
    }
    const Vec2& getLocation() const { return m_location; }
    float getScrollY() const { return m_fScrollY; }

private:
    Vec2 m_location;
    float m_fScrollY;
};

class EventCustom : public Event {
public:
    EventCustom(const std::string& strName, void* pData)
        : Event(Type::Custom), m_strName(strName), m_pData(pData)
    {
    }
    const std::string& getEventName() const { return m_strName; }
    void* getUserData() const { return m_pData; }

private:
    std::string m_strName;
    void* m_pData;
};

} // namespace engine

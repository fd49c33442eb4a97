#pragma once

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class EventListenerCustom;
class EventListenerTextInput;
class EventListenerTouchOneByOne;
class Node;

// Delivers touches, keys, text and custom events to registered listeners.
//
// Threads: main thread only (checked in debug builds at every function but the two getters);
// another thread that has an event to deliver queues it with
// Scheduler::performFunctionInMainThread().
//
// Dispatch order: fixed-priority listeners with negative priority (lowest first), then
// node-bound listeners in scene-graph order (the node drawn in front first), then
// fixed-priority listeners with priority >= 0 (lowest first); equal priorities in the order
// registered. A node-bound listener whose node is not running or not visible (itself or an
// ancestor) gets nothing. Listeners may be added or removed from inside a handler: new ones
// take part from the next event, removed ones get nothing more.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener while it is registered. A listener registers once;
    // a second registration is refused (false, logged).
    bool addEventListenerWithSceneGraphPriority(EventListener* pListener, Node* pNode);
    bool addEventListenerWithFixedPriority(EventListener* pListener, int nFixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& strEventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* pListener);
    void removeEventListenersForTarget(Node* pNode);
    void removeCustomEventListeners(const std::string& strEventName);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    // The one entry point for touches (desktop mouse and tests). Location in design units,
    // y up.
    void dispatchTouch(TouchPhase ePhase, const Vec2& location, int nTouchId = 0);
    // Cancels every touch in progress (window lost focus, scene change).
    void cancelAllTouches();

    void dispatchKey(KeyCode eKey, bool bPressed);
    // A wheel turn over location (design units, y up); fScrollY > 0 turns towards the top.
    void dispatchMouseScroll(const Vec2& location, float fScrollY);

    // Text for the focused text-input listener, if any.
    void dispatchTextInput(const std::string& strUtf8);
    void setTextInputFocus(EventListenerTextInput* pListener);
    void clearTextInputFocus(EventListenerTextInput* pListener);
    EventListenerTextInput* getTextInputFocus() const { return m_pTextFocus; }

    void dispatchCustomEvent(const std::string& strEventName, void* pData = nullptr);

private:
    std::vector<EventListener*> listenersInOrder(EventListener::Type eType) const;
    void appendSceneGraphListeners(EventListener::Type eType,
                                   std::vector<EventListener*>& vecOut) const;
    void collectFrontToBack(Node* pNode, std::vector<Node*>& vecOut) const;
    bool isDeliverable(const EventListener* pListener) const;
    bool registerListener(EventListener* pListener, Node* pNode, int nFixedPriority);
    void touchBegan(Touch* pTouch);
    void touchFollowUp(Touch* pTouch, TouchPhase ePhase);
    void deliverToAll(EventListener::Type eType, Event& event,
                      const std::function<void(EventListener*)>& fnCall);
    void endDispatch();
    void unregister(EventListener* pListener);

    std::vector<RefPtr<EventListener>> m_vecListeners;
    std::multimap<const Node*, EventListener*> m_mapNodeListeners; // index into m_vecListeners
    std::map<int, RefPtr<Touch>> m_mapTouches;
    EventListenerTextInput* m_pTextFocus = nullptr;
    unsigned long long m_nNextOrder = 1;
    int m_nDispatchDepth = 0;
    bool m_bHasRemoved = false;
};

} // namespace engine

/*
 * Keeps the registered listeners and hands them touches, keys, scrolls, text and custom events.
 * Except for text, which goes to the one focused listener, a dispatch takes an ordered snapshot of
 * one type's listeners. Handlers may remove listeners or dispatch again meanwhile: a depth counter
 * holds removed listeners in the list until the outermost dispatch ends, and a listener's state is
 * tested right before its call. A touch is offered around when it begins; its later phases go to
 * the listeners that claimed it.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// One hidden ancestor is enough to hide a node, so the walk goes up to the root. A node that is
// not running counts as off screen whatever its visible flag says.
bool isShownOnScreen(const Node* pNode)
{
    if (!pNode->isRunning()) {
        return false;
    }
    for (; pNode != nullptr; pNode = pNode->getParent()) {
        if (!pNode->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() = default;

// Registration

bool EventDispatcher::registerListener(EventListener* pListener, Node* pNode, int nFixedPriority)
{
    if (pListener == nullptr) {
        log(LogLevel::Error, "EventDispatcher: null listener ignored");
        return false;
    }
    // A listener has room for one node, one priority and one order number, so a second
    // registration would overwrite the first.
    if (pListener->m_bRegistered) {
        log(LogLevel::Error, "EventDispatcher: listener registered twice; ignored");
        return false;
    }
    pListener->m_bRegistered = true;
    pListener->m_pNode = pNode;
    pListener->m_nFixedPriority = nFixedPriority;
    // The rising number records the order of registration; appendSceneGraphListeners() sorts by it
    // where several listeners share a node.
    pListener->m_nOrder = m_nNextOrder++;
    m_vecListeners.push_back(pListener);
    if (pNode != nullptr) {
        m_mapNodeListeners.emplace(pNode, pListener);
    }
    return true;
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* pListener, Node* pNode)
{
    ENGINE_ASSERT_MAIN_THREAD();
    if (pNode == nullptr) {
        log(LogLevel::Error, "EventDispatcher: scene-graph listener without a node ignored");
        return false;
    }
    // The priority of 0 is a filler: a node-bound listener is placed by its node's position in the
    // scene. A null or set m_pNode is what tells the two kinds apart later.
    return registerListener(pListener, pNode, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* pListener,
                                                        int nFixedPriority)
{
    ENGINE_ASSERT_MAIN_THREAD();
    return registerListener(pListener, nullptr, nFixedPriority);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& strEventName,
                                        std::function<void(EventCustom*)> callback)
{
    // Priority 1 places the listener after the negative priorities, the node-bound listeners and
    // priority 0.
    EventListenerCustom* pListener = EventListenerCustom::create(strEventName, std::move(callback));
    if (pListener == nullptr || !addEventListenerWithFixedPriority(pListener, 1)) {
        return nullptr;
    }
    return pListener;
}

void EventDispatcher::unregister(EventListener* pListener)
{
    // Makes a second removal harmless, which removeAllEventListeners() relies on when one removal
    // has already brought about another.
    if (!pListener->m_bRegistered) {
        return;
    }
    // Cleared at once, even during a dispatch: isDeliverable() reads this flag, so a listener
    // removed by an earlier handler is not called from the snapshot.
    pListener->m_bRegistered = false;
    // Focus must not outlive the registration, or m_pTextFocus could point to a destroyed
    // listener.
    if (m_pTextFocus == pListener) {
        clearTextInputFocus(m_pTextFocus);
    }
    if (pListener->m_pNode != nullptr) {
        auto range = m_mapNodeListeners.equal_range(pListener->m_pNode);
        // A node can have several listeners, so the matching pair alone is erased. The loop must
        // stop there, as the erase invalidates the iterator.
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == pListener) {
                m_mapNodeListeners.erase(it);
                break;
            }
        }
        pListener->m_pNode = nullptr; // the node may be going away
    }
    if (m_nDispatchDepth > 0) {
        m_bHasRemoved = true; // still in a snapshot; dropped when the dispatch ends
        return;
    }
    // Dropping the list's reference may destroy the listener, so this comes last and nothing
    // touches pListener afterwards.
    m_vecListeners.erase(std::find(m_vecListeners.begin(), m_vecListeners.end(), pListener));
}

void EventDispatcher::removeEventListener(EventListener* pListener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The pointer is looked up by value before anything reads through it, so one that is not in
    // the list is ignored.
    if (pListener != nullptr &&
        std::find(m_vecListeners.begin(), m_vecListeners.end(), pListener) !=
            m_vecListeners.end()) {
        unregister(pListener);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* pNode)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto range = m_mapNodeListeners.equal_range(pNode);
    // Collected first because unregister() erases from the very map range that is being walked.
    std::vector<EventListener*> vecRemove;
    for (auto it = range.first; it != range.second; ++it) {
        vecRemove.push_back(it->second);
    }
    for (EventListener* pListener : vecRemove) {
        unregister(pListener);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& strEventName)
{
    ENGINE_ASSERT_MAIN_THREAD();
    const std::vector<RefPtr<EventListener>> vecAll = m_vecListeners; // kept through the loop
    for (EventListener* pListener : vecAll) {
        // The type is tested before the cast. The registered test passes over entries already
        // removed, be it earlier in this loop or in a dispatch still running.
        if (pListener->m_bRegistered && pListener->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(pListener)->getEventName() == strEventName) {
            unregister(pListener);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    ENGINE_ASSERT_MAIN_THREAD();
    const std::vector<RefPtr<EventListener>> vecAll = m_vecListeners; // kept through the loop
    for (EventListener* pListener : vecAll) {
        unregister(pListener);
    }
}

std::size_t EventDispatcher::getListenerCount() const
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The list's size would be too high during a dispatch, when removed listeners are still in it.
    return static_cast<std::size_t>(
        std::count_if(m_vecListeners.begin(), m_vecListeners.end(),
                      [](const EventListener* pListener) { return pListener->m_bRegistered; }));
}

void EventDispatcher::endDispatch()
{
    // A custom event sent from a touch handler takes the depth from 1 to 2 and back to 1; the
    // outer snapshot is still in use then, so the clean-up waits for 0.
    if (--m_nDispatchDepth > 0 || !m_bHasRemoved) {
        return;
    }
    m_bHasRemoved = false;
    // The removed ones go when vecAll does, after the list is whole again: a listener's end
    // may remove others.
    std::vector<RefPtr<EventListener>> vecAll;
    vecAll.swap(m_vecListeners);
    for (RefPtr<EventListener>& pListener : vecAll) {
        if (pListener->m_bRegistered) {
            m_vecListeners.push_back(std::move(pListener));
        }
    }
}

// Order

std::vector<EventListener*> EventDispatcher::listenersInOrder(EventListener::Type eType) const
{
    // Priorities 5, -1, 0 and 1 plus node-bound listeners come out as -1, the node-bound ones, 0,
    // 1, 5. The result holds plain pointers, so callers raise m_nDispatchDepth before asking for
    // it.
    std::vector<EventListener*> vecFixed;
    bool bHasNodeBound = false;
    for (EventListener* pListener : m_vecListeners) {
        if (!pListener->m_bRegistered || pListener->getType() != eType) {
            continue;
        }
        if (pListener->m_pNode == nullptr) {
            vecFixed.push_back(pListener);
        } else {
            // Noted here, placed later: the scene tree is walked only if a listener of this type
            // needs it.
            bHasNodeBound = true;
        }
    }
    // The stable sort keeps listeners of equal priority in the order they were added.
    std::stable_sort(vecFixed.begin(), vecFixed.end(),
                     [](const EventListener* pA, const EventListener* pB) {
                         return pA->getFixedPriority() < pB->getFixedPriority();
                     });
    auto itFirstNonNegative =
        std::find_if(vecFixed.begin(), vecFixed.end(),
                     [](const EventListener* p) { return p->getFixedPriority() >= 0; });
    std::vector<EventListener*> vecOrdered(vecFixed.begin(), itFirstNonNegative);
    if (bHasNodeBound) {
        appendSceneGraphListeners(eType, vecOrdered);
    }
    vecOrdered.insert(vecOrdered.end(), itFirstNonNegative, vecFixed.end());
    return vecOrdered;
}

void EventDispatcher::appendSceneGraphListeners(EventListener::Type eType,
                                                std::vector<EventListener*>& vecOut) const
{
    // Walking the running scene leaves out listeners whose nodes are not in it; with no scene, the
    // fixed priorities are all that remains.
    Scene* pScene = Director::getInstance()->getRunningScene();
    if (pScene == nullptr) {
        return;
    }
    std::vector<Node*> vecNodes;
    collectFrontToBack(pScene, vecNodes);
    for (Node* pNode : vecNodes) {
        auto range = m_mapNodeListeners.equal_range(pNode);
        std::vector<EventListener*> vecOnNode;
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->getType() == eType) {
                vecOnNode.push_back(it->second);
            }
        }
        // The map says nothing of registration order within a node, so it is restored here.
        std::sort(vecOnNode.begin(), vecOnNode.end(),
                  [](const EventListener* pA, const EventListener* pB) {
                      return pA->m_nOrder < pB->m_nOrder;
                  });
        vecOut.insert(vecOut.end(), vecOnNode.begin(), vecOnNode.end());
    }
}

void EventDispatcher::collectFrontToBack(Node* pNode, std::vector<Node*>& vecOut) const
{
    // The reverse of the drawing order: children in front (z >= 0, last first), the node,
    // then the children behind it.
    if (!pNode->isVisible()) {
        // Returning before the children leaves out the whole hidden subtree.
        return;
    }
    const std::vector<Node*>& vecChildren = pNode->getChildren();
    std::size_t nBehind = 0;
    // Counts the leading children with a negative z, which relies on the children being sorted by
    // z. For z values -1, 0 and 2 it gives 1, and the visit runs 2, 0, the node itself, -1.
    while (nBehind < vecChildren.size() && vecChildren[nBehind]->getLocalZOrder() < 0) {
        ++nBehind;
    }
    for (std::size_t i = vecChildren.size(); i > nBehind; --i) {
        collectFrontToBack(vecChildren[i - 1], vecOut);
    }
    vecOut.push_back(pNode);
    for (std::size_t i = nBehind; i > 0; --i) {
        collectFrontToBack(vecChildren[i - 1], vecOut);
    }
}

bool EventDispatcher::isDeliverable(const EventListener* pListener) const
{
    // Asked right before each call and not when the snapshot is taken, since an earlier handler
    // may have removed or disabled the listener or hidden its node.
    if (!pListener->m_bRegistered || !pListener->m_bEnabled) {
        return false;
    }
    return pListener->m_pNode == nullptr || isShownOnScreen(pListener->m_pNode);
}

// Touches

void EventDispatcher::dispatchTouch(TouchPhase ePhase, const Vec2& location, int nTouchId)
{
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = m_mapTouches.find(nTouchId);
    if (ePhase == TouchPhase::Began) {
        if (it != m_mapTouches.end()) {
            // A press without a release before it: end the old one first.
            touchFollowUp(it->second, TouchPhase::Cancelled);
            m_mapTouches.erase(it);
        }
        const RefPtr<Touch> pTouch = RefPtr<Touch>::adopt(new Touch(nTouchId, location));
        m_mapTouches.emplace(nTouchId, pTouch);
        touchBegan(pTouch);
        return;
    }
    if (it == m_mapTouches.end()) {
        return; // moves and releases of no touch in progress (a mouse hovering)
    }
    const RefPtr<Touch> pTouch = it->second; // kept through the handlers
    pTouch->moveTo(location);
    // The last phase takes the touch out before the handlers run, so a handler that calls
    // cancelAllTouches() does not end the same touch twice.
    if (ePhase != TouchPhase::Moved) {
        m_mapTouches.erase(it);
    }
    touchFollowUp(pTouch, ePhase);
}

void EventDispatcher::cancelAllTouches()
{
    ENGINE_ASSERT_MAIN_THREAD();
    std::map<int, RefPtr<Touch>> mapTouches;
    // Emptying the map first lets handlers begin new touches without disturbing this loop or
    // having them cancelled by it.
    mapTouches.swap(m_mapTouches);
    for (auto& entry : mapTouches) {
        touchFollowUp(entry.second, TouchPhase::Cancelled);
    }
}

void EventDispatcher::touchBegan(Touch* pTouch)
{
    // Raised before the snapshot is taken: above zero, unregister() leaves removed listeners in
    // the list, which keeps the snapshot's pointers valid.
    ++m_nDispatchDepth;
    EventTouch event(TouchPhase::Began);
    for (EventListener* pListener : listenersInOrder(EventListener::Type::TouchOneByOne)) {
        auto* pTouchListener = static_cast<EventListenerTouchOneByOne*>(pListener);
        if (!isDeliverable(pListener) || !pTouchListener->onTouchBegan) {
            continue;
        }
        event.setCurrentTarget(pListener->m_pNode);
        const bool bClaimed = pTouchListener->onTouchBegan(pTouch, &event);
        // The handler may have removed its own listener; no claim is recorded then, and the touch
        // goes on to the next one.
        if (bClaimed && pListener->m_bRegistered) {
            pTouchListener->m_setClaimedTouches.insert(pTouch->getId());
            // Swallowing takes a claim: a listener that returned false lets the touch through
            // whatever this flag says.
            if (pTouchListener->m_bSwallowTouches) {
                break;
            }
        }
        if (event.isStopped()) {
            break;
        }
    }
    endDispatch();
}

void EventDispatcher::touchFollowUp(Touch* pTouch, TouchPhase ePhase)
{
    ++m_nDispatchDepth;
    const bool bFinal = ePhase != TouchPhase::Moved;
    EventTouch event(ePhase);
    for (EventListener* pListener : listenersInOrder(EventListener::Type::TouchOneByOne)) {
        auto* pTouchListener = static_cast<EventListenerTouchOneByOne*>(pListener);
        if (pTouchListener->m_setClaimedTouches.count(pTouch->getId()) == 0) {
            continue;
        }
        // The claim ends before the handler is called, so a dispatch started inside the handler no
        // longer finds it.
        if (bFinal) {
            pTouchListener->m_setClaimedTouches.erase(pTouch->getId());
        }
        if (!isDeliverable(pListener)) {
            continue;
        }
        event.setCurrentTarget(pListener->m_pNode);
        const auto& handler = ePhase == TouchPhase::Moved ? pTouchListener->onTouchMoved
            : ePhase == TouchPhase::Ended                 ? pTouchListener->onTouchEnded
                                                          : pTouchListener->onTouchCancelled;
        if (handler) {
            handler(pTouch, &event);
        }
        // A claimer that was hidden or disabled is passed by above, so it does not swallow the
        // phase from the claimers after it.
        if (pTouchListener->m_bSwallowTouches || event.isStopped()) {
            break;
        }
    }
    if (bFinal) {
        // Claims of listeners that were skipped (hidden, removed) end with the touch too.
        for (EventListener* pListener : m_vecListeners) {
            // Touch ids are used again: a claim left behind, also by a listener after the break
            // above, would be taken for a claim on the next touch with this id.
            if (pListener->getType() == EventListener::Type::TouchOneByOne) {
                static_cast<EventListenerTouchOneByOne*>(pListener)->m_setClaimedTouches.erase(
                    pTouch->getId());
            }
        }
    }
    endDispatch();
}

// Keys, text and custom events

void EventDispatcher::deliverToAll(EventListener::Type eType, Event& event,
                                   const std::function<void(EventListener*)>& fnCall)
{
    ++m_nDispatchDepth;
    for (EventListener* pListener : listenersInOrder(eType)) {
        if (!isDeliverable(pListener)) {
            continue;
        }
        // One event object serves the whole round, so the target is set anew for each listener,
        // and a stop set by one handler ends the round for the rest.
        event.setCurrentTarget(pListener->m_pNode);
        fnCall(pListener);
        if (event.isStopped()) {
            break;
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchKey(KeyCode eKey, bool bPressed)
{
    ENGINE_ASSERT_MAIN_THREAD();
    EventKeyboard event(eKey, bPressed);
    deliverToAll(EventListener::Type::Keyboard, event, [&](EventListener* pListener) {
        auto* pKeyListener = static_cast<EventListenerKeyboard*>(pListener);
        // Keys have no claims as touches do: a release reaches listeners whether or not they saw
        // the press.
        const auto& handler = bPressed ? pKeyListener->onKeyPressed : pKeyListener->onKeyReleased;
        if (handler) {
            handler(eKey, &event);
        }
    });
}

void EventDispatcher::dispatchMouseScroll(const Vec2& location, float fScrollY)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // The location just travels in the event; nothing here tests it against a node, so that is
    // left to the handlers.
    EventMouse event(location, fScrollY);
    deliverToAll(EventListener::Type::Mouse, event, [&](EventListener* pListener) {
        auto* pMouseListener = static_cast<EventListenerMouse*>(pListener);
        if (pMouseListener->onMouseScroll) pMouseListener->onMouseScroll(&event);
    });
}

void EventDispatcher::dispatchTextInput(const std::string& strUtf8)
{
    ENGINE_ASSERT_MAIN_THREAD();
    EventListenerTextInput* pFocus = m_pTextFocus;
    // Text that cannot be delivered is dropped, not passed to another listener. A focused listener
    // whose node is hidden keeps the focus and gets text again once shown.
    if (pFocus == nullptr || !isDeliverable(pFocus) || !pFocus->onTextInput) {
        return;
    }
    // This path does not use deliverToAll(), so it raises the depth itself; a handler that removes
    // its own listener is then not destroyed while it runs.
    ++m_nDispatchDepth;
    Event event(Event::Type::TextInput);
    event.setCurrentTarget(pFocus->m_pNode);
    pFocus->onTextInput(strUtf8, &event);
    endDispatch();
}

void EventDispatcher::setTextInputFocus(EventListenerTextInput* pListener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Registration is required because unregister() is what takes the focus back before a listener
    // can go away. Null is accepted and leaves no listener focused.
    if (pListener != nullptr && !pListener->m_bRegistered) {
        log(LogLevel::Error, "EventDispatcher: text focus on an unregistered listener ignored");
        return;
    }
    // The old holder's flag is cleared before the new one's is set, so focusing the same listener
    // again leaves it focused.
    if (m_pTextFocus != nullptr) {
        m_pTextFocus->m_bFocused = false;
    }
    m_pTextFocus = pListener;
    if (m_pTextFocus != nullptr) {
        m_pTextFocus->m_bFocused = true;
    }
}

void EventDispatcher::clearTextInputFocus(EventListenerTextInput* pListener)
{
    ENGINE_ASSERT_MAIN_THREAD();
    // Only the current holder can give the focus up: if A had it and B took it, a late call for A
    // changes nothing.
    if (pListener != nullptr && m_pTextFocus == pListener) {
        m_pTextFocus->m_bFocused = false;
        m_pTextFocus = nullptr;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& strEventName, void* pData)
{
    ENGINE_ASSERT_MAIN_THREAD();
    EventCustom event(strEventName, pData);
    deliverToAll(EventListener::Type::Custom, event, [&](EventListener* pListener) {
        auto* pCustom = static_cast<EventListenerCustom*>(pListener);
        // The round visits listeners of all custom events, and the name is compared here. The
        // handlers run before dispatchCustomEvent() returns, so pData need only stay valid for the
        // length of the call.
        if (pCustom->getEventName() == strEventName) {
            pCustom->invoke(&event);
        }
    });
}

} // namespace engine

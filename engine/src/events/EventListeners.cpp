// The listener kinds: construction and creation.
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTextInput.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

// The Type given to the base constructor is what marks the listener's kind; the other constructors
// here do the same with their own value.
EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::init() { return true; }

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::Keyboard) {}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return createAutoreleased<EventListenerKeyboard>();
}

bool EventListenerKeyboard::init() { return true; }

EventListenerMouse::EventListenerMouse() : EventListener(Type::Mouse) {}

EventListenerMouse* EventListenerMouse::create()
{
    return createAutoreleased<EventListenerMouse>();
}

bool EventListenerMouse::init() { return true; }

EventListenerTextInput::EventListenerTextInput() : EventListener(Type::TextInput) {}

EventListenerTextInput* EventListenerTextInput::create()
{
    return createAutoreleased<EventListenerTextInput>();
}

bool EventListenerTextInput::init() { return true; }

EventListenerCustom::EventListenerCustom() : EventListener(Type::Custom) {}

EventListenerCustom* EventListenerCustom::create(const std::string& strEventName,
                                                 std::function<void(EventCustom*)> callback)
{
    // The callback arrives by value and is moved on, so its captured state is not copied again
    // here.
    return createAutoreleased<EventListenerCustom>(strEventName, std::move(callback));
}

// Both fields are assigned before the name is judged, so a false result for an empty name still
// leaves the callback stored. A missing callback does not count as failure.
bool EventListenerCustom::init(const std::string& strEventName,
                               std::function<void(EventCustom*)> callback)
{
    m_strEventName = strEventName;
    m_callback = std::move(callback);
    return !m_strEventName.empty();
}

void EventListenerCustom::invoke(EventCustom* pEvent) const
{
    // Calling an empty std::function throws std::bad_function_call, so a listener created without
    // a callback ignores the event instead.
    if (m_callback) {
        m_callback(pEvent);
    }
}

} // namespace engine

#pragma once

#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

// Typed text (UTF-8) for a text field. Only focused listeners get text; the dispatcher keeps
// at most one focused at a time.
// Threads: main thread only, as every listener (see EventListener).
class EventListenerTextInput : public EventListener {
public:
    static EventListenerTextInput* create();
    bool init();
    EventListenerTextInput();

    bool isFocused() const { return m_bFocused; }

    std::function<void(const std::string&, Event*)> onTextInput;

private:
    friend class EventDispatcher;

    bool m_bFocused = false;
};

} // namespace engine

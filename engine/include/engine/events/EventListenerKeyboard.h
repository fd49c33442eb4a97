#pragma once

#include <functional>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

// Every key goes to every enabled keyboard listener in dispatch order until one stops
// propagation.
// Threads: main thread only, as every listener (see EventListener).
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init();
    EventListenerKeyboard();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

} // namespace engine

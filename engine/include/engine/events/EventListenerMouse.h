#pragma once

#include <functional>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

// The mouse wheel: every turn goes to every enabled mouse listener in dispatch order until one
// stops propagation (the scroll view under the pointer takes it).
// Threads: main thread only, as every listener (see EventListener).
class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    bool init();
    EventListenerMouse();

    std::function<void(EventMouse*)> onMouseScroll;
};

} // namespace engine

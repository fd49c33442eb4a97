#pragma once

#include <functional>
#include <set>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

// One touch at a time: onTouchBegan decides whether this listener claims the touch; only a
// claimer gets its moved, ended and cancelled phases. A swallowing listener that claims a
// touch hides it from every listener after it.
// Threads: main thread only, as every listener (see EventListener).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init();
    EventListenerTouchOneByOne();

    void setSwallowTouches(bool bSwallow) { m_bSwallowTouches = bSwallow; }
    bool isSwallowTouches() const { return m_bSwallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    bool m_bSwallowTouches = false;
    std::set<int> m_setClaimedTouches;
};

} // namespace engine

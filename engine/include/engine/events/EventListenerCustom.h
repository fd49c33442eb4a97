#pragma once

#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

// Listens for custom events of one name.
// Threads: main thread only, as every listener (see EventListener).
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& strEventName,
                                       std::function<void(EventCustom*)> callback);
    bool init(const std::string& strEventName, std::function<void(EventCustom*)> callback);
    EventListenerCustom();

    const std::string& getEventName() const { return m_strEventName; }
    void invoke(EventCustom* pEvent) const;

private:
    std::string m_strEventName;
    std::function<void(EventCustom*)> m_callback;
};

} // namespace engine

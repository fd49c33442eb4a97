// The callbacks waiting for a platform answer and the handlers of platform events, shared by
// the adapters. Answers and events may be raised from any thread; callbacks and handlers run
// on the main thread.
#pragma once

#include "Platform/IPlatformAdapter.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class PlatformRegistry {
public:
    PlatformRegistry();

    // Keeps callback for the next answer named name, replacing an earlier one.
    void storeCallback(const std::string& name, PlatformCallback callback);
    // On the main thread: the callback of name, if any, gets (code, data) once and is forgotten.
    void raiseCallback(const char* name, int code, const char* data);

    // One handler per event; a second registration replaces the first.
    void registerEvent(const char* event, PlatformEventHandler handler);
    void removeEvent(const char* event);
    // On the main thread: the event's handler, if any, gets (event, data).
    void raiseEvent(const char* event, const char* data);

private:
    struct State {
        std::mutex m_mutexCallbacks;
        std::map<std::string, PlatformCallback> m_mapCallbacks;
        std::mutex m_mutexEvents;
        std::map<std::string, PlatformEventHandler> m_mapEvents;
    };
    // Shared with the hand-overs in flight, so a late answer never meets a freed registry.
    std::shared_ptr<State> m_pState;
};

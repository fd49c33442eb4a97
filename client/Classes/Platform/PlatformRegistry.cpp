/*
 * Matches platform answers and events, by name, to the functions waiting for them. Storing and
 * registering take effect at once under a lock, while raising only posts a task, and the lookup
 * happens when that task runs on the main thread. Callbacks and events have separate maps and
 * mutexes.
 */
#include "Platform/PlatformRegistry.h"

#include "engine/scene/Director.h"
#include "engine/time/Scheduler.h"

namespace {

std::string copyText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

void runOnMainThread(std::function<void()> fn)
{
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

} // namespace

PlatformRegistry::PlatformRegistry() : m_pState(std::make_shared<State>()) {}

void PlatformRegistry::storeCallback(const std::string& name, PlatformCallback callback)
{
    std::lock_guard<std::mutex> lock(m_pState->m_mutexCallbacks);
    m_pState->m_mapCallbacks[name] = std::move(callback);
}

void PlatformRegistry::raiseCallback(const char* name, int code, const char* data)
{
    // The task owns copies of the texts and a share of the state, because the caller's pointers
    // and the registry itself may be gone when it runs. A callback stored or replaced before then
    // is the one that gets the answer.
    runOnMainThread([pState = m_pState, strName = copyText(name), code, strData = copyText(data)] {
        PlatformCallback callback;
        {
            std::lock_guard<std::mutex> lock(pState->m_mutexCallbacks);
            auto it = pState->m_mapCallbacks.find(strName);
            if (it == pState->m_mapCallbacks.end()) return;
            // The entry is taken out before the call, so a callback that stores a new one under
            // the same name does not lose it.
            callback = std::move(it->second);
            pState->m_mapCallbacks.erase(it);
        }
        // Called outside the lock: the callback may well start the next platform operation.
        if (callback) callback(code, strData.c_str());
    });
}

void PlatformRegistry::registerEvent(const char* event, PlatformEventHandler handler)
{
    std::lock_guard<std::mutex> lock(m_pState->m_mutexEvents);
    m_pState->m_mapEvents[copyText(event)] = std::move(handler);
}

void PlatformRegistry::removeEvent(const char* event)
{
    std::lock_guard<std::mutex> lock(m_pState->m_mutexEvents);
    m_pState->m_mapEvents.erase(copyText(event));
}

void PlatformRegistry::raiseEvent(const char* event, const char* data)
{
    runOnMainThread([pState = m_pState, strEvent = copyText(event), strData = copyText(data)] {
        PlatformEventHandler handler;
        {
            std::lock_guard<std::mutex> lock(pState->m_mutexEvents);
            auto it = pState->m_mapEvents.find(strEvent);
            if (it == pState->m_mapEvents.end()) return;
            // Copied, not moved, since a handler stays registered for later events; the copy also
            // survives its own removal during the call.
            handler = it->second;
        }
        // Outside the lock, so a handler may register or remove events.
        if (handler) handler(strEvent.c_str(), strData.c_str());
    });
}

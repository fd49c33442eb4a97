/*
 * Forwards answers and events to the one registry, so a derived adapter that stores a callback in
 * m_registry gets it answered through OnCallbackNecessary under the same name.
 */
#include "Platform/PlatformAdapterBase.h"

#include <utility>

void PlatformAdapterBase::OnCallbackNecessary(const char* name, int code, const char* data)
{
    m_registry.raiseCallback(name, code, data);
}

void PlatformAdapterBase::OnPlatformEvent(const char* event, const char* data)
{
    m_registry.raiseEvent(event, data);
}

void PlatformAdapterBase::RegisterPlatformEvent(const char* event, PlatformEventHandler handler)
{
    m_registry.registerEvent(event, std::move(handler));
}

void PlatformAdapterBase::RemovePlatformEvent(const char* event) { m_registry.removeEvent(event); }

// What every platform adapter does alike: answers and events go through one registry that
// hands them to the main thread.
#pragma once

#include "Platform/IPlatformAdapter.h"
#include "Platform/PlatformRegistry.h"

class PlatformAdapterBase : public IPlatformAdapter {
public:
    void OnCallbackNecessary(const char* name, int code, const char* data) override;
    void OnPlatformEvent(const char* event, const char* data) override;
    void RegisterPlatformEvent(const char* event, PlatformEventHandler handler) override;
    void RemovePlatformEvent(const char* event) override;

protected:
    PlatformRegistry m_registry;
};

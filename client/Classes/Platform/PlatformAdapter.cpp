/*
 * Picks the adapter that callers get: the replacement if one is set, else a static one built on
 * the first call that needs it. A replacement is never deleted here, so it must outlive its use.
 */
#include "Platform/IPlatformAdapter.h"

#ifdef __ANDROID__
#include "Platform/AndroidAdapter_Impl.h"
#else
#include "Platform/DesktopAdapter_Impl.h"
#endif

#include <atomic>

namespace {

std::atomic<IPlatformAdapter*> s_pAdapter{nullptr};

IPlatformAdapter* builtInAdapter()
{
#ifdef __ANDROID__
    static AndroidAdapter_Impl s_adapter;
#else
    static DesktopAdapter_Impl s_adapter;
#endif
    return &s_adapter;
}

} // namespace

IPlatformAdapter* GetPlatformAdapter()
{
    IPlatformAdapter* pAdapter = s_pAdapter;
    return pAdapter != nullptr ? pAdapter : builtInAdapter();
}

void SetPlatformAdapter(IPlatformAdapter* pAdapter) { s_pAdapter = pAdapter; }

#include "Platform/IPlatformAdapter.h"

#include "Platform/AndroidAdapter_Impl.h"

#include <atomic>

namespace {

std::atomic<IPlatformAdapter*> s_pAdapter{nullptr};

IPlatformAdapter* builtInAdapter()
{
    static AndroidAdapter_Impl s_adapter;
    return &s_adapter;
}

} // namespace

IPlatformAdapter* GetPlatformAdapter()
{
    IPlatformAdapter* pAdapter = s_pAdapter;
    return pAdapter != nullptr ? pAdapter : builtInAdapter();
}

void SetPlatformAdapter(IPlatformAdapter* pAdapter)
{
    s_pAdapter = pAdapter;
}

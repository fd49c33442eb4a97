// Owning handles for libevent's objects: each frees its object with libevent's own function.
#pragma once

#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/util.h>

#include <memory>

template <typename T, void (*FREE)(T*)>
struct LibeventFree {
    void operator()(T* pObject) const { FREE(pObject); }
};

using EventBasePtr = std::unique_ptr<event_base, LibeventFree<event_base, event_base_free>>;
using BufferEventPtr = std::unique_ptr<bufferevent, LibeventFree<bufferevent, bufferevent_free>>;
using EventPtr = std::unique_ptr<event, LibeventFree<event, event_free>>;
using AddrInfoPtr =
    std::unique_ptr<evutil_addrinfo, LibeventFree<evutil_addrinfo, evutil_freeaddrinfo>>;

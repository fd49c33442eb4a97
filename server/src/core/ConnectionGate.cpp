/*
 * Accepts connections for every listener on one libevent base, checks each against a per-address
 * table and books it under a slot number that its owner later hands back to closed(). Reaching the
 * cap leads to makeRoom(), which evicts one connection that has not logged in or, failing that,
 * switches the listeners off. Accepting comes back through resumeIfRoom(), reached from closed()
 * and from the retry timer. The slot map, the open count and the two pause flags are shared
 * without a lock, so calls belong on the thread that runs the event base.
 */
#include "core/ConnectionGate.h"

#include "core/ServerLog.h"
#include "core/SocketAddress.h"
#include "core/TokenBucket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <event2/event.h>
#include <event2/listener.h>
#include <sys/resource.h>

namespace server {
namespace {
// Descriptors kept free for the database, the log, listeners and certificate files.
constexpr int kReservedDescriptors = 64;
// Floor of the cap worked out from the descriptor limit; a configured cap is not raised to it.
constexpr int kMinimumCap = 16;
// After running out of descriptors, accepting is tried again this much later at the latest.
constexpr int kRetryMs = 250;
} // namespace

namespace {
int capOf(const ConnectionGate::Limits& limits, int fitting)
{
    return limits.nMaxConnections > 0 ? limits.nMaxConnections : fitting;
}
int perAddressOf(const ConnectionGate::Limits& limits, int cap)
{
    if (limits.nPerAddress > 0) return std::min(limits.nPerAddress, cap);
    // A cap of 100 gives 25 per address and a cap of 10 gives 4; a cap of 2 gives 2, since the
    // share may not exceed the cap.
    return std::max(1, std::min(cap, std::max(4, cap / 4)));
}
} // namespace

// Members are initialised in the order of their declaration, so m_nCap must stay declared before
// m_addresses, whose share is computed from it.
ConnectionGate::ConnectionGate(event_base* base, const Limits& limits)
    : m_pBase(base), m_nCap(capOf(limits, raiseDescriptorLimit())), m_limits(limits),
      m_addresses(perAddressOf(limits, m_nCap)), m_pRetry(evtimer_new(base, onRetry, this)),
      m_capLog(limits.nLogIntervalS), m_descriptorLog(limits.nLogIntervalS),
      m_addressLog(limits.nLogIntervalS)
{
}

ConnectionGate::~ConnectionGate()
{
    for (auto& l : m_vecListeners) evconnlistener_free(l->pListener);
    if (m_pRetry) event_free(m_pRetry);
}

int ConnectionGate::raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kMinimumCap;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // The bound also keeps the cast to int below in range.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20)) return 1 << 20;
    // A limit of 1024 gives a cap of 960; a limit of 70 would leave 6, so the floor of 16 is used.
    return std::max(kMinimumCap, static_cast<int>(limit.rlim_cur) - kReservedDescriptors);
}

int ConnectionGate::listen(const std::string& host, int port, AcceptFn onAccept)
{
    sockaddr_storage addr;
    socklen_t len = 0;
    if (!SocketAddress::make(host, port, addr, len)) {
        SLOG_ERROR("bad listen address %s", host.c_str());
        return 0;
    }
    // Kept on the heap because libevent holds its address as the callback argument, which must not
    // move when the vector grows.
    auto l = std::make_unique<Listener>(Listener{this, nullptr, std::move(onAccept)});
    l->pListener =
        evconnlistener_new_bind(m_pBase, ConnectionGate::onAccept, l.get(),
                                LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE | LEV_OPT_CLOSE_ON_EXEC,
                                128, reinterpret_cast<sockaddr*>(&addr), static_cast<int>(len));
    if (!l->pListener) {
        // The launcher shows this line to the player: say which port and why.
        if (errno == EADDRINUSE)
            SLOG_ERROR("cannot listen on %s:%d: port %d is in use by another program", host.c_str(),
                       port, port);
        else
            SLOG_ERROR("cannot listen on %s:%d: %s", host.c_str(), port, strerror(errno));
        return 0;
    }
    evconnlistener_set_error_cb(l->pListener, onAcceptError);
    // A listener made during a pause must start disabled: setAccepting(false) returns early while
    // already paused and would not reach it.
    if (!m_bAccepting) evconnlistener_disable(l->pListener);
    int bound = SocketAddress::boundPort(evconnlistener_get_fd(l->pListener));
    m_vecListeners.push_back(std::move(l));
    return bound;
}

void ConnectionGate::onAccept(evconnlistener*, int fd, sockaddr* addr, int, void* arg)
{
    Listener* l = static_cast<Listener*>(arg);
    ConnectionGate* gate = l->pGate;
    std::string address = SocketAddress::text(addr);
    if (!gate->m_addresses.admit(address)) {
        if (gate->m_addressLog.allow())
            SLOG_WARN("%s holds %d connections, its cap: a new one closed (%d more since the "
                      "last report)",
                      address.c_str(), gate->m_addresses.cap(), gate->m_addressLog.suppressed());
        evutil_closesocket(fd);
        return;
    }
    int slot = ++gate->m_nNextSlot;
    // The slot is entered before the owner is made, because the owner may already call
    // closed(slot) inside its callback; hence the fresh look-up afterwards.
    gate->m_mapSlots[slot] = Slot{address, TokenBucket::nowMs(), false, false, nullptr};
    ++gate->m_nOpen;
    Evictable* owner = l->onAccept(fd, addr, slot);
    auto it = gate->m_mapSlots.find(slot);
    if (it != gate->m_mapSlots.end()) it->second.pOwner = owner;
    if (gate->m_nOpen >= gate->m_nCap) gate->makeRoom();
}

void ConnectionGate::makeRoom()
{
    if (evictOne()) return;
    if (m_capLog.allow())
        SLOG_WARN("%d connections open, the cap: new clients wait until one closes "
                  "(reached %d more times since the last report)",
                  m_nOpen, m_capLog.suppressed());
    setAccepting(false);
    // A connection may pass its grace time while everyone waits: look again then.
    timeval again{m_limits.nLoginGraceS, 0};
    // A timer already running is left alone, so repeated calls cannot push the next look further
    // away.
    if (!evtimer_pending(m_pRetry, nullptr)) evtimer_add(m_pRetry, &again);
}

bool ConnectionGate::evictOne()
{
    int64_t oldest = TokenBucket::nowMs() - int64_t(m_limits.nLoginGraceS) * 1000;
    // Slots are numbered in the order of their accept: the first candidate is the oldest.
    for (auto& [slot, s] : m_mapSlots) {
        // With 5 s of grace at time 20000, a slot opened at 16000 ends the search, as the slots
        // after it are younger still.
        if (s.nOpenedMs > oldest) break;
        if (s.bLoggedIn || s.bEvicted || !s.pOwner) continue;
        // Marked first, so that a connection still closing is not picked again. evict() may call
        // closed() and erase this slot, so nothing may touch s or the loop's iterator after it.
        s.bEvicted = true;
        SLOG_INFO("connection from %s closed to make room: not logged in", s.strAddress.c_str());
        s.pOwner->evict();
        return true;
    }
    return false;
}

void ConnectionGate::loggedIn(int slot)
{
    auto it = m_mapSlots.find(slot);
    if (it != m_mapSlots.end()) it->second.bLoggedIn = true;
}

void ConnectionGate::onAcceptError(evconnlistener*, void* arg)
{
    ConnectionGate* gate = static_cast<Listener*>(arg)->pGate;
    // Read before any logging, which could overwrite the error.
    int err = EVUTIL_SOCKET_ERROR();
    if (gate->m_descriptorLog.allow())
        SLOG_ERROR("cannot accept a connection (%d open): %s; accepting pauses (%d more "
                   "times since the last report)",
                   gate->m_nOpen, strerror(err), gate->m_descriptorLog.suppressed());
    gate->m_bOutOfDescriptors = true;
    gate->evictOne();
    // Pausing after the eviction makes the pause hold even when closed() ran inside evict() and
    // cleared the flag; the timer then ends it.
    gate->setAccepting(false);
    timeval retry{0, kRetryMs * 1000};
    evtimer_add(gate->m_pRetry, &retry);
}

void ConnectionGate::onRetry(int, short, void* self)
{
    ConnectionGate* gate = static_cast<ConnectionGate*>(self);
    gate->m_bOutOfDescriptors = false;
    if (gate->m_nOpen >= gate->m_nCap)
        gate->makeRoom();
    else
        gate->resumeIfRoom();
}

void ConnectionGate::closed(int slot)
{
    auto it = m_mapSlots.find(slot);
    // An unknown or repeated slot is ignored, so the address and the open count are given back
    // once per connection.
    if (it == m_mapSlots.end()) return;
    m_addresses.release(it->second.strAddress);
    m_mapSlots.erase(it);
    if (m_nOpen > 0) --m_nOpen;
    // A closed connection frees a descriptor, so accepting may resume before the timer fires.
    m_bOutOfDescriptors = false;
    resumeIfRoom();
}

void ConnectionGate::resumeIfRoom()
{
    if (!m_bAccepting && !m_bOutOfDescriptors && m_nOpen < m_nCap) setAccepting(true);
}

void ConnectionGate::setAccepting(bool bOn)
{
    if (m_bAccepting == bOn) return;
    m_bAccepting = bOn;
    for (auto& l : m_vecListeners) {
        if (bOn)
            evconnlistener_enable(l->pListener);
        else
            evconnlistener_disable(l->pListener);
    }
}

} // namespace server

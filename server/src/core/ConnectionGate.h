#pragma once
#include "core/AddressTable.h"
#include "core/LogThrottle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

struct event_base;
struct event;
struct evconnlistener;

namespace server {

// A connection the gate may close to make room.
class Evictable {
public:
    virtual ~Evictable() = default;
    virtual void evict() = 0;
};

// The listening sockets of the process (game and API), the one cap on the connections
// accepted through them and a lower cap per peer address (a connection above it is closed at
// once). At the cap the oldest connection that has not logged in within the grace time is
// closed to make room; with none such, or when the process has no descriptor left, every
// listener stops accepting (new clients wait in the kernel's backlog) until a connection closes
// or a short pause has passed. Each condition is logged once per interval, never per attempt.
class ConnectionGate {
public:
    // The accepted socket's owner, or null when it is already gone (closed() called).
    using AcceptFn = std::function<Evictable*(int fd, const sockaddr* addr, int slot)>;
    struct Limits {
        int nMaxConnections = 0; // <= 0: the cap that fits the descriptor limit
        int nPerAddress = 0;     // <= 0: a quarter of the cap
        int nLoginGraceS = 5;    // a connection not logged in this long may be evicted
        int nLogIntervalS = 60;
    };

    // The soft descriptor limit is raised to the hard one first.
    ConnectionGate(event_base* base, const Limits& limits);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Listens on host:port (0: a free port); the bound port, or 0 (logged) on failure. Every
    // accepted socket goes to onAccept with its slot; the owner must call closed(slot) when it
    // is gone, and loggedIn(slot) once its peer has logged in (it is then never evicted).
    int listen(const std::string& host, int port, AcceptFn onAccept);
    void closed(int slot);
    void loggedIn(int slot);
    int cap() const { return m_nCap; }

private:
    // Raises the soft descriptor limit to the hard one; the cap that fits the result.
    static int raiseDescriptorLimit();
    struct Listener {
        ConnectionGate* pGate;
        evconnlistener* pListener;
        AcceptFn onAccept;
    };
    static void onAccept(evconnlistener*, int fd, sockaddr* addr, int, void* arg);
    static void onAcceptError(evconnlistener*, void* arg);
    static void onRetry(int, short, void* self);
    void setAccepting(bool bOn);
    void resumeIfRoom();
    // Evicts the oldest connection past the grace time that has not logged in; false if none.
    bool evictOne();
    void makeRoom();
    struct Slot {
        std::string strAddress;
        int64_t nOpenedMs = 0;
        bool bLoggedIn = false;
        bool bEvicted = false;
        Evictable* pOwner = nullptr;
    };

    event_base* m_pBase;
    int m_nCap;
    Limits m_limits;
    AddressTable m_addresses;
    int m_nOpen = 0;
    int m_nNextSlot = 0;
    std::map<int, Slot> m_mapSlots;
    bool m_bAccepting = true;
    bool m_bOutOfDescriptors = false;
    event* m_pRetry = nullptr;
    LogThrottle m_capLog;
    LogThrottle m_descriptorLog;
    LogThrottle m_addressLog;
    std::vector<std::unique_ptr<Listener>> m_vecListeners;
};

} // namespace server

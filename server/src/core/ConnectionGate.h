#pragma once
#include "core/LogThrottle.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <vector>

struct event_base;
struct event;
struct evconnlistener;

namespace server {

// The listening sockets of the process (game and API) and the one cap on the connections
// accepted through them. At the cap, or when the process has no descriptor left, every listener
// stops accepting (new clients wait in the kernel's backlog) until a connection closes or a
// short pause has passed; each condition is logged once per interval, never per attempt.
class ConnectionGate {
public:
    using AcceptFn = std::function<void(int fd, const sockaddr* addr)>;

    // maxConnections <= 0 takes the cap that fits the descriptor limit. Either way the soft
    // descriptor limit is raised to the hard one first.
    ConnectionGate(event_base* base, int maxConnections, int logIntervalS);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Listens on host:port (0: a free port); the bound port, or 0 (logged) on failure. Every
    // accepted socket goes to onAccept, which owns it and must call closed() when it is gone.
    int listen(const std::string& host, int port, AcceptFn onAccept);
    void closed();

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

    event_base* m_pBase;
    int m_nCap;
    int m_nOpen = 0;
    bool m_bAccepting = true;
    bool m_bOutOfDescriptors = false;
    event* m_pRetry = nullptr;
    LogThrottle m_capLog;
    LogThrottle m_descriptorLog;
    std::vector<std::unique_ptr<Listener>> m_vecListeners;
};

} // namespace server

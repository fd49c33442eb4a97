#include "api/HttpServer.h"

#include "api/HttpConnection.h"
#include "core/ConnectionGate.h"
#include "core/ServerLog.h"
#include "core/SocketAddress.h"

#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <malloc.h>
#include <openssl/ssl.h>

namespace server {
namespace {
constexpr size_t kTrimAfterBytes = 256 * 1024;
} // namespace

HttpServer::HttpServer(event_base* base, ConnectionGate& gate, SSL_CTX* tls, const Limits& limits,
                       Handler handler)
    : m_pBase(base), m_gate(gate), m_pTls(tls), m_limits(limits), m_handler(std::move(handler)),
      m_refusalLog(limits.nLogIntervalS), m_pReaper(evtimer_new(base, onRelease, this))
{
}

std::unique_ptr<HttpServer> HttpServer::create(event_base* base, ConnectionGate& gate,
                                               const std::string& address, int port, SSL_CTX* tls,
                                               const Limits& limits, Handler handler,
                                               HeadCheck check)
{
    std::unique_ptr<HttpServer> server(new HttpServer(base, gate, tls, limits, std::move(handler)));
    server->m_check = std::move(check);
    HttpServer* self = server.get();
    server->m_nPort = gate.listen(address, port, [self](int fd, const sockaddr* addr, int slot) {
        return self->accept(fd, addr, slot);
    });
    if (server->m_nPort == 0) {
        SLOG_ERROR("cannot listen for HTTP%s on %s:%d", tls ? "S" : "", address.c_str(), port);
        return nullptr;
    }
    return server;
}

HttpServer::~HttpServer()
{
    // Connections go while the server is still whole, because their destructors ask it for tls().
    m_mapConnections.clear();
    event_free(m_pReaper);
}

Evictable* HttpServer::accept(int fd, const sockaddr* addr, int slot)
{
    bufferevent* bev = m_pTls
        ? bufferevent_openssl_socket_new(m_pBase, fd, SSL_new(m_pTls), BUFFEREVENT_SSL_ACCEPTING,
                                         BEV_OPT_CLOSE_ON_FREE)
        : bufferevent_socket_new(m_pBase, fd, BEV_OPT_CLOSE_ON_FREE);
    if (!bev) {
        evutil_closesocket(fd);
        m_gate.closed(slot);
        return nullptr;
    }
    if (m_pTls) bufferevent_openssl_set_allow_dirty_shutdown(bev, 1);
    auto conn = std::make_unique<HttpConnection>(
        *this, m_pBase, bev, slot, SocketAddress::text(addr), SocketAddress::localText(fd));
    HttpConnection* key = conn.get();
    m_mapConnections.emplace(key, std::move(conn));
    return key;
}

void HttpServer::serve(HttpRequest& request, HttpReply& reply)
{
    request.nLocalPort = m_nPort;
    m_handler(request, reply);
}

bool HttpServer::checkHead(HttpRequest& request, HttpReply& reply)
{
    request.nLocalPort = m_nPort;
    return !m_check || m_check(request, reply);
}

void HttpServer::logRefusal(int status, const std::string& peer, const char* why)
{
    if (m_refusalLog.allow())
        SLOG_WARN("HTTP%s: %d to %s: %s (and %d more refused requests since the last report)",
                  m_pTls ? "S" : "", status, peer.c_str(), why, m_refusalLog.suppressed());
}

void HttpServer::release(HttpConnection* conn)
{
    m_vecReleased.push_back(conn);
    // Activating the event makes onRelease() run from the loop once the current callback has
    // returned. Erasing here would destroy the connection while its own method is executing.
    event_active(m_pReaper, EV_TIMEOUT, 0);
}

void HttpServer::onRelease(int, short, void* self)
{
    HttpServer* server = static_cast<HttpServer*>(self);
    std::vector<HttpConnection*> released;
    released.swap(server->m_vecReleased);
    bool bHeldBody = false;
    for (HttpConnection* conn : released) {
        auto it = server->m_mapConnections.find(conn);
        if (it == server->m_mapConnections.end()) continue;
        int slot = conn->slot();
        bHeldBody = bHeldBody || conn->heldBodyBytes() >= kTrimAfterBytes;
        server->m_mapConnections.erase(it);
        server->m_gate.closed(slot);
    }
    // The heap keeps freed body buffers for itself unless told to hand them back.
    if (bHeldBody) malloc_trim(0);
}

} // namespace server

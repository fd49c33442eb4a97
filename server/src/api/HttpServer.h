#pragma once
#include "core/BodyBudget.h"
#include "core/LogThrottle.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct event_base;
struct event;
struct sockaddr;
typedef struct ssl_ctx_st SSL_CTX;

namespace server {

class ConnectionGate;
class Evictable;
class HttpConnection;

struct HttpRequest {
    bool bPost = false;
    bool bTls = false;
    std::string strPath;
    std::map<std::string, std::string> query;
    std::string strBody;
    std::string strPeerIp;
    std::string strLocalIp; // this server's address that the peer reached
    int nLocalPort = 0;     // the port of the server that took the request
};

struct HttpReply {
    int nStatus = 200;
    std::string strContentType = "application/json; charset=utf-8";
    std::string strBody;
};

// One listening HTTP or (with a TLS context) HTTPS server on an event base, one request per
// connection (answered with "Connection: close"). What a request may cost is bounded: the
// request line and headers together (431), their count (431), the body (413) and the time to
// receive the whole request (408); each closes the connection after its answer.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;
    // Sees a request before its body is read (strBody empty); false, with the answer in the
    // reply, refuses it there.
    using HeadCheck = std::function<bool(const HttpRequest&, HttpReply&)>;
    struct Limits {
        size_t nMaxBodyBytes = 0;
        size_t nMaxHeaderBytes = 16 * 1024;
        int nMaxHeaders = 64;
        int nRequestTimeoutS = 30;
        int nLogIntervalS = 60;
        BodyBudget* pBodies = nullptr; // shared by the servers that draw on it
    };

    static std::unique_ptr<HttpServer> create(event_base* base, ConnectionGate& gate,
                                              const std::string& address, int port, SSL_CTX* tls,
                                              const Limits& limits, Handler handler,
                                              HeadCheck check = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return m_nPort; }

    // For the connections.
    const Limits& limits() const { return m_limits; }
    bool tls() const { return m_pTls != nullptr; }
    void serve(HttpRequest& request, HttpReply& reply);
    bool checkHead(HttpRequest& request, HttpReply& reply);
    // A refused request: logged once per interval with a count.
    void logRefusal(int status, const std::string& peer, const char* why);
    // Deletes the connection after the current event.
    void release(HttpConnection* conn);

private:
    HttpServer(event_base* base, ConnectionGate& gate, SSL_CTX* tls, const Limits& limits,
               Handler handler);
    Evictable* accept(int fd, const sockaddr* addr, int slot);
    static void onRelease(int, short, void* self);

    event_base* m_pBase;
    ConnectionGate& m_gate;
    SSL_CTX* m_pTls;
    Limits m_limits;
    Handler m_handler;
    HeadCheck m_check;
    LogThrottle m_refusalLog;
    int m_nPort = 0;
    event* m_pReaper;
    std::vector<HttpConnection*> m_vecReleased;
    std::map<HttpConnection*, std::unique_ptr<HttpConnection>> m_mapConnections;
};

} // namespace server

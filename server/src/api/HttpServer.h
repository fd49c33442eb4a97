#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

struct event_base;
struct evhttp;
struct evhttp_request;
typedef struct ssl_ctx_st SSL_CTX;

namespace server {

struct HttpRequest {
    bool bPost = false;
    bool bTls = false;
    std::string strPath;
    std::map<std::string, std::string> query;
    std::string strBody;
    std::string strPeerIp;
    std::string strHost; // the Host header as sent (may be empty)
};

struct HttpReply {
    int nStatus = 200;
    std::string strContentType = "application/json; charset=utf-8";
    std::string strBody;
};

// One listening HTTP or (with a TLS context) HTTPS server on an event base. Bodies above the
// limit are refused by libevent with 413 before they reach the handler.
class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;

    static std::unique_ptr<HttpServer> create(event_base* base, const std::string& address,
                                              int port, SSL_CTX* tls, size_t maxBodyBytes,
                                              Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return m_nPort; }

private:
    HttpServer() = default;
    static void onRequest(evhttp_request* req, void* self);
    evhttp* m_pHttp = nullptr;
    Handler m_handler;
    bool m_bTls = false;
    int m_nPort = 0;
};

} // namespace server

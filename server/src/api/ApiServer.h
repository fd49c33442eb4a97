#pragma once
#include "api/ApiActions.h"
#include "api/HttpServer.h"
#include "api/WeChatStandIn.h"

#include <memory>
#include <string>

struct event_base;
typedef struct ssl_ctx_st SSL_CTX;

namespace server {

struct ServerSettings;
class Database;
class UserStore;
class PaymentStore;
class UploadStore;
class WeChatStore;
class SessionStore;
class RankStore;
class ConnectionGate;

// The API server: "/api" actions, "/voice/NAME" downloads and the default avatar over HTTP and
// HTTPS, plus the WeChat OAuth stand-in over HTTPS only (its requests carry the application
// secret).
class ApiServer {
public:
    struct Stores {
        UserStore& users;
        PaymentStore& payments;
        UploadStore& uploads;
        WeChatStore& weChat;
        SessionStore& sessions;
        RankStore& ranks;
    };

    // Null when a port cannot be opened or the certificate cannot be made (logged).
    static std::unique_ptr<ApiServer> create(event_base* base, ConnectionGate& gate,
                                             const std::string& bindAddress, int httpPort,
                                             int httpsPort, const std::string& dataDir,
                                             const ServerSettings& settings, Stores stores);
    ~ApiServer();

    int httpPort() const { return m_pHttp->port(); }
    // 0 when its port could not be had (the WeChat simulation is off).
    int httpsPort() const { return m_pHttps ? m_pHttps->port() : 0; }

private:
    ApiServer(const ServerSettings& settings, Stores stores);
    void handle(const HttpRequest& request, HttpReply& reply);
    void serveVoice(const HttpRequest& request, HttpReply& reply);
    bool checkHead(const HttpRequest& request, HttpReply& reply);

    ApiActions m_actions;
    WeChatStandIn m_weChat;
    UploadStore& m_uploads;
    BodyBudget m_bodies;
    SSL_CTX* m_pTls = nullptr;
    std::unique_ptr<HttpServer> m_pHttp;
    std::unique_ptr<HttpServer> m_pHttps;
};

} // namespace server

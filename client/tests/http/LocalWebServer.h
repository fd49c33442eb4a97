// A stand-in web server on 127.0.0.1 and a free port, on its own thread for one test: plain
// HTTP, or HTTPS with a given certificate. Each path answers with the reply set for it
// (404 otherwise); every request's path and query is recorded.
#pragma once

#include <openssl/ssl.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct bufferevent;
struct event_base;
struct evhttp;
struct evhttp_request;
class TestCertificate;

class LocalWebServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream"; // no header when empty
        std::string location = "";                            // a "Location" header if set
    };

    explicit LocalWebServer(const TestCertificate* pCertificate = nullptr);
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    bool isRunning() const { return m_nPort != 0; }
    // "127.0.0.1:port"
    std::string hostAndPort() const;
    std::string url(const std::string& strPath) const;

    void setReply(const std::string& strPath, const Reply& reply);
    // "path?query" of every request so far, in order.
    std::vector<std::string> requests() const;
    // Only the requests for strPath.
    std::vector<std::string> requestsFor(const std::string& strPath) const;

private:
    bool listen();
    bool setUpTls(const TestCertificate& certificate);
    void answer(evhttp_request* pRequest);
    static void onRequest(evhttp_request* pRequest, void* pUser);
    static void onLoopRunning(int fd, short nWhat, void* pUser);
    static bufferevent* makeTlsConnection(event_base* pBase, void* pUser);

    event_base* m_pBase = nullptr;
    evhttp* m_pHttp = nullptr;
    SSL_CTX* m_pSslContext = nullptr;
    int m_nPort = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_mapReplies;
    std::vector<std::string> m_vecRequests;
    std::thread m_thread;
};

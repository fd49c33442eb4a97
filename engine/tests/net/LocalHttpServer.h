#pragma once

#include <openssl/ssl.h>

#include <string>
#include <thread>

struct event_base;
struct evhttp;
struct evhttp_request;
struct bufferevent;

class TestCertificate;

// An HTTP(S) server on 127.0.0.1 and a free port, run on its own thread for the length of a test.
//   GET  /hello  -> 200 "hello"
//   POST /echo   -> 200 with the request body, byte for byte
//   /to-file     -> 302 to a file:// URL
//   /stall       -> never answered
//   anything else -> 404 "not here"
class LocalHttpServer {
public:
    // Plain HTTP, or HTTPS with the given certificate when one is passed.
    explicit LocalHttpServer(const TestCertificate* pCertificate = nullptr);
    ~LocalHttpServer();

    bool isRunning() const { return m_nPort != 0; }
    std::string url(const std::string& strPath) const;

private:
    bool listen();
    bool setUpTls(const TestCertificate& certificate);
    static void onLoopRunning(int fd, short nWhat, void* pUser);
    static void onRequest(evhttp_request* pRequest, void* pUser);
    static bufferevent* makeTlsConnection(event_base* pBase, void* pUser);

    event_base* m_pBase = nullptr;
    evhttp* m_pHttp = nullptr;
    SSL_CTX* m_pSslContext = nullptr;
    int m_nPort = 0;
    std::thread m_thread;
};

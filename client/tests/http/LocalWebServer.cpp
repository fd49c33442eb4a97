/*
 * Runs a libevent HTTP server on its own thread while the test's thread sets replies and reads the
 * recorded requests. The constructor sets up optional TLS, binds a port, installs the handler and
 * then starts the loop, returning once that loop is turning; a failed step leaves the port at 0.
 * From then on requests enter through static callbacks that carry the object as their user
 * pointer. The reply map and the request list are shared by both threads, so m_mutex guards them.
 */
#include "LocalWebServer.h"

#include "TestCertificate.h"

#include <event2/buffer.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/thread.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <future>

LocalWebServer::LocalWebServer(const TestCertificate* pCertificate)
{
    static std::once_flag s_threads;
    // libevent must learn about threads before a base is created, or a loop break from another
    // thread would not wake that base. The setting is process-wide, so one call serves later
    // servers too.
    std::call_once(s_threads, [] { evthread_use_pthreads(); });
    m_pBase = event_base_new();
    m_pHttp = m_pBase != nullptr ? evhttp_new(m_pBase) : nullptr;
    if (m_pHttp == nullptr || (pCertificate != nullptr && !setUpTls(*pCertificate)) || !listen()) {
        m_nPort = 0;
        return;
    }
    evhttp_set_gencb(m_pHttp, &LocalWebServer::onRequest, this);
    // A loop break sent before the loop runs would be lost: start only once it runs.
    std::promise<void> running;
    timeval now{0, 0};
    // A zero timeout fires on the loop's first pass. The promise lives on this stack frame, so the
    // constructor has to wait until the callback has set it.
    event_base_once(m_pBase, -1, EV_TIMEOUT, &LocalWebServer::onLoopRunning, &running, &now);
    m_thread = std::thread([this] { event_base_dispatch(m_pBase); });
    running.get_future().wait();
}

LocalWebServer::~LocalWebServer()
{
    if (m_thread.joinable()) {
        // The loop must have ended before anything it uses is freed, and the HTTP object goes
        // before the base it was built on. A failed constructor started no thread, so joinable()
        // skips the stop.
        event_base_loopbreak(m_pBase);
        m_thread.join();
    }
    if (m_pHttp != nullptr) evhttp_free(m_pHttp);
    if (m_pBase != nullptr) event_base_free(m_pBase);
    SSL_CTX_free(m_pSslContext);
}

void LocalWebServer::onLoopRunning(int, short, void* pUser)
{
    static_cast<std::promise<void>*>(pUser)->set_value();
}

std::string LocalWebServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(m_nPort); }

std::string LocalWebServer::url(const std::string& strPath) const
{
    return std::string(m_pSslContext != nullptr ? "https" : "http") + "://" + hostAndPort() +
        strPath;
}

void LocalWebServer::setReply(const std::string& strPath, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapReplies[strPath] = reply;
}

std::vector<std::string> LocalWebServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRequests;
}

std::vector<std::string> LocalWebServer::requestsFor(const std::string& strPath) const
{
    std::vector<std::string> out;
    // requests() returns a copy taken under the lock, so the scan holds none. "/a?x=1" is compared
    // by its first two characters; without a '?', find gives npos and the whole string is
    // compared.
    for (const std::string& request : requests())
        if (request.compare(0, request.find('?'), strPath) == 0) out.push_back(request);
    return out;
}

bool LocalWebServer::listen()
{
    // Port 0 lets the system choose a free port, which getsockname then reports in network byte
    // order.
    evhttp_bound_socket* pSocket = evhttp_bind_socket_with_handle(m_pHttp, "127.0.0.1", 0);
    if (pSocket == nullptr) return false;
    sockaddr_in address{};
    socklen_t nLength = sizeof address;
    if (getsockname(evhttp_bound_socket_get_fd(pSocket), reinterpret_cast<sockaddr*>(&address),
                    &nLength) != 0)
        return false;
    m_nPort = ntohs(address.sin_port);
    return m_nPort != 0;
}

bool LocalWebServer::setUpTls(const TestCertificate& certificate)
{
    m_pSslContext = SSL_CTX_new(TLS_server_method());
    if (m_pSslContext == nullptr ||
        SSL_CTX_use_certificate(m_pSslContext, certificate.getCert()) != 1 ||
        SSL_CTX_use_PrivateKey(m_pSslContext, certificate.getKey()) != 1)
        return false;
    evhttp_set_bevcb(m_pHttp, &LocalWebServer::makeTlsConnection, this);
    return true;
}

bufferevent* LocalWebServer::makeTlsConnection(event_base* pBase, void* pUser)
{
    auto* pServer = static_cast<LocalWebServer*>(pUser);
    // The descriptor is -1 because evhttp attaches the accepted socket later. The close flag ties
    // the socket and the SSL object to the life of the bufferevent.
    return bufferevent_openssl_socket_new(pBase, -1, SSL_new(pServer->m_pSslContext),
                                          BUFFEREVENT_SSL_ACCEPTING, BEV_OPT_CLOSE_ON_FREE);
}

void LocalWebServer::onRequest(evhttp_request* pRequest, void* pUser)
{
    static_cast<LocalWebServer*>(pUser)->answer(pRequest);
}

void LocalWebServer::answer(evhttp_request* pRequest)
{
    const std::string strUri = evhttp_request_get_uri(pRequest);
    const std::string strPath = strUri.substr(0, strUri.find('?'));
    Reply reply{404, "not here"};
    {
        // The reply is copied under the lock and sent after it is released. "/head.png?v=2" is
        // recorded whole but looked up as "/head.png".
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecRequests.push_back(strUri);
        auto it = m_mapReplies.find(strPath);
        if (it != m_mapReplies.end()) reply = it->second;
    }
    evbuffer* pBody = evbuffer_new();
    evbuffer_add(pBody, reply.body.data(), reply.body.size());
    evkeyvalq* pHeaders = evhttp_request_get_output_headers(pRequest);
    if (!reply.contentType.empty())
        evhttp_add_header(pHeaders, "Content-Type", reply.contentType.c_str());
    if (!reply.location.empty()) evhttp_add_header(pHeaders, "Location", reply.location.c_str());
    evhttp_send_reply(pRequest, reply.status, reply.status == 200 ? "OK" : "Error", pBody);
    // Sending has already moved the bytes out of this buffer, so freeing it here does not cut the
    // reply short.
    evbuffer_free(pBody);
}

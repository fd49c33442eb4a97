/*
 * Runs a small libevent HTTP server on a thread of its own, so that a client under test talks to a
 * real socket. The constructor does all the setup, TLS included when a certificate is given,
 * before the thread starts, and returns only once the loop is turning. Requests are then answered
 * on the loop thread, while the owner's thread only reads the port and scheme for URLs and finally
 * breaks the loop. A failed setup leaves the port at 0 and starts no thread.
 */
#include "LocalHttpServer.h"

#include "TestCertificate.h"

#include <event2/buffer.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/listener.h>
#include <event2/thread.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <future>
#include <mutex>
#include <vector>

LocalHttpServer::LocalHttpServer(const TestCertificate* pCertificate)
{
    static std::once_flag s_threads;
    // Locking must be switched on before the base is created, or the destructor's break from
    // another thread could not reach the loop reliably.
    std::call_once(s_threads, [] { evthread_use_pthreads(); });
    m_pBase = event_base_new();
    m_pHttp = m_pBase ? evhttp_new(m_pBase) : nullptr;
    // Whatever step fails here, the destructor can clean up: pointers not yet set are null and the
    // thread is not joinable.
    if (!m_pHttp || (pCertificate && !setUpTls(*pCertificate)) || !listen()) {
        m_nPort = 0;
        return;
    }
    evhttp_set_gencb(m_pHttp, &LocalHttpServer::onRequest, this);
    // Stopping is only safe once the loop runs: a break sent before it starts would be lost.
    std::promise<void> running;
    timeval now{0, 0};
    // The zero timeout fires on the loop's first pass. Passing a local is fine because the
    // constructor waits for the promise before it returns.
    event_base_once(m_pBase, -1, EV_TIMEOUT, &LocalHttpServer::onLoopRunning, &running, &now);
    m_thread = std::thread([this] { event_base_dispatch(m_pBase); });
    running.get_future().wait();
}

void LocalHttpServer::onLoopRunning(evutil_socket_t, short, void* pUser)
{
    static_cast<std::promise<void>*>(pUser)->set_value();
}

LocalHttpServer::~LocalHttpServer()
{
    // The loop uses both objects until it ends, so the thread is joined before either is freed.
    if (m_thread.joinable()) {
        event_base_loopbreak(m_pBase);
        m_thread.join();
    }
    if (m_pHttp) evhttp_free(m_pHttp);
    if (m_pBase) event_base_free(m_pBase);
    SSL_CTX_free(m_pSslContext);
}

std::string LocalHttpServer::url(const std::string& strPath) const
{
    return std::string(m_pSslContext ? "https" : "http") +
        "://127.0.0.1:" + std::to_string(m_nPort) + strPath;
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port; getsockname then reads it back in network byte
    // order.
    evhttp_bound_socket* pSocket = evhttp_bind_socket_with_handle(m_pHttp, "127.0.0.1", 0);
    if (!pSocket) return false;
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    evutil_socket_t fd = evhttp_bound_socket_get_fd(pSocket);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) return false;
    m_nPort = ntohs(address.sin_port);
    return m_nPort != 0;
}

bool LocalHttpServer::setUpTls(const TestCertificate& certificate)
{
    m_pSslContext = SSL_CTX_new(TLS_server_method());
    if (!m_pSslContext || SSL_CTX_use_certificate(m_pSslContext, certificate.getCert()) != 1 ||
        SSL_CTX_use_PrivateKey(m_pSslContext, certificate.getKey()) != 1)
        return false;
    evhttp_set_bevcb(m_pHttp, &LocalHttpServer::makeTlsConnection, this);
    return true;
}

bufferevent* LocalHttpServer::makeTlsConnection(event_base* pBase, void* pUser)
{
    auto* pServer = static_cast<LocalHttpServer*>(pUser);
    // The descriptor is -1 because evhttp attaches the accepted socket afterwards.
    return bufferevent_openssl_socket_new(pBase, -1, SSL_new(pServer->m_pSslContext),
                                          BUFFEREVENT_SSL_ACCEPTING, BEV_OPT_CLOSE_ON_FREE);
}

void LocalHttpServer::onRequest(evhttp_request* pRequest, void*)
{
    // The URI keeps its query, so "/hello?x=1" gets the 404, as does a POST to /hello.
    std::string strPath = evhttp_request_get_uri(pRequest);
    evbuffer* pReply = evbuffer_new();
    if (strPath == "/hello" && evhttp_request_get_command(pRequest) == EVHTTP_REQ_GET) {
        evbuffer_add_printf(pReply, "hello");
        evhttp_send_reply(pRequest, 200, "OK", pReply);
    } else if (strPath == "/echo" && evhttp_request_get_command(pRequest) == EVHTTP_REQ_POST) {
        // Moves the body out of the request's input buffer, zero bytes included.
        evbuffer_add_buffer(pReply, evhttp_request_get_input_buffer(pRequest));
        evhttp_send_reply(pRequest, 200, "OK", pReply);
    } else if (strPath == "/to-file") {
        evhttp_add_header(evhttp_request_get_output_headers(pRequest), "Location",
                          "file:///etc/hostname");
        evhttp_send_reply(pRequest, 302, "Found", pReply);
    } else if (strPath == "/stall") {
        // Never answered: the connection stays open until the server goes away.
    } else {
        evbuffer_add_printf(pReply, "not here");
        evhttp_send_reply(pRequest, 404, "Not Found", pReply);
    }
    evbuffer_free(pReply);
}

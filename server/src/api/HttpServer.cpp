#include "api/HttpServer.h"

#include "api/UrlQuery.h"
#include "core/ServerLog.h"

#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace server {
namespace {

bufferevent* makeTlsConnection(event_base* base, void* ctx)
{
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx));
    return bufferevent_openssl_socket_new(base, -1, ssl, BUFFEREVENT_SSL_ACCEPTING,
                                          BEV_OPT_CLOSE_ON_FREE);
}

int boundPort(evhttp_bound_socket* handle)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(evhttp_bound_socket_get_fd(handle), reinterpret_cast<sockaddr*>(&addr), &len) !=
        0)
        return 0;
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

HttpRequest readRequest(evhttp_request* req)
{
    HttpRequest in;
    in.bPost = evhttp_request_get_command(req) == EVHTTP_REQ_POST;
    const evhttp_uri* uri = evhttp_request_get_evhttp_uri(req);
    const char* path = uri ? evhttp_uri_get_path(uri) : nullptr;
    in.strPath = path ? path : "/";
    const char* query = uri ? evhttp_uri_get_query(uri) : nullptr;
    if (query) in.query = UrlQuery::parse(query);
    evbuffer* body = evhttp_request_get_input_buffer(req);
    size_t size = evbuffer_get_length(body);
    in.strBody.resize(size);
    if (size) evbuffer_copyout(body, in.strBody.data(), size);
    const char* host = evhttp_find_header(evhttp_request_get_input_headers(req), "Host");
    in.strHost = host ? host : "";
    evhttp_connection* conn = evhttp_request_get_connection(req);
    char* peer = nullptr;
    ev_uint16_t peerPort = 0;
    if (conn) evhttp_connection_get_peer(conn, &peer, &peerPort);
    in.strPeerIp = peer ? peer : "";
    return in;
}

} // namespace

std::unique_ptr<HttpServer> HttpServer::create(event_base* base, const std::string& address,
                                               int port, SSL_CTX* tls, size_t maxBodyBytes,
                                               Handler handler)
{
    std::unique_ptr<HttpServer> server(new HttpServer());
    server->m_pHttp = evhttp_new(base);
    if (!server->m_pHttp) return nullptr;
    server->m_handler = std::move(handler);
    evhttp_set_max_body_size(server->m_pHttp, static_cast<ev_ssize_t>(maxBodyBytes));
    evhttp_set_allowed_methods(server->m_pHttp, EVHTTP_REQ_GET | EVHTTP_REQ_POST);
    evhttp_set_timeout(server->m_pHttp, 30);
    server->m_bTls = tls != nullptr;
    if (tls) evhttp_set_bevcb(server->m_pHttp, makeTlsConnection, tls);
    evhttp_set_gencb(server->m_pHttp, onRequest, server.get());
    evhttp_bound_socket* handle = evhttp_bind_socket_with_handle(server->m_pHttp, address.c_str(),
                                                                 static_cast<ev_uint16_t>(port));
    if (!handle) {
        SLOG_ERROR("cannot listen for HTTP%s on %s:%d", tls ? "S" : "", address.c_str(), port);
        return nullptr;
    }
    server->m_nPort = boundPort(handle);
    return server;
}

HttpServer::~HttpServer()
{
    if (m_pHttp) evhttp_free(m_pHttp);
}

void HttpServer::onRequest(evhttp_request* req, void* self)
{
    HttpServer* server = static_cast<HttpServer*>(self);
    HttpRequest in = readRequest(req);
    in.bTls = server->m_bTls;
    HttpReply out;
    server->m_handler(in, out);
    evkeyvalq* headers = evhttp_request_get_output_headers(req);
    evhttp_add_header(headers, "Content-Type", out.strContentType.c_str());
    evbuffer* body = evbuffer_new();
    evbuffer_add(body, out.strBody.data(), out.strBody.size());
    evhttp_send_reply(req, out.nStatus, out.nStatus == 200 ? "OK" : "Error", body);
    evbuffer_free(body);
}

} // namespace server

#pragma once
#include "api/HttpServer.h"
#include "core/ConnectionGate.h"

#include <cstddef>
#include <string>

struct bufferevent;
struct event;
struct event_base;

namespace server {

// One HTTP connection of an HttpServer: reads one request within the server's limits, answers
// it and closes. The head is checked before any of the body is read, and the body is reserved
// whole in the server's budget of bodies in flight (or refused at once).
class HttpConnection : public Evictable {
public:
    HttpConnection(HttpServer& server, event_base* base, bufferevent* bev, int slot,
                   std::string peerIp, std::string localIp);
    ~HttpConnection() override;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    int slot() const { return m_nSlot; }
    size_t heldBodyBytes() const { return m_nReservedBytes; }
    // Evictable: closed to make room for others.
    void evict() override { finish(); }

private:
    enum class State { Head, Body, Answering, Done };

    static void onRead(bufferevent*, void* self);
    static void onWritten(bufferevent*, void* self);
    static void onEvent(bufferevent*, short what, void* self);
    static void onDeadline(int, short, void* self);
    void readHead();
    // Parses the head; a refusal status (after which nothing more is read) or 0.
    int parseHead(const std::string& head);
    int parseHeader(const std::string& line);
    // The request as the head tells it; its body comes later.
    void startRequest();
    // Checks the head and reserves the body; false when the request is answered already.
    bool admitBody();
    void readBody();
    void answer(int status, const std::string& contentType, const std::string& body);
    void refuse(int status, const char* why);
    void finish();
    void armDeadline();

    HttpServer& m_server;
    int m_nSlot;
    HttpRequest m_request;
    size_t m_nReservedBytes = 0;
    bufferevent* m_pBev;
    event* m_pDeadline;
    std::string m_strPeerIp;
    std::string m_strLocalIp;
    State m_eState = State::Head;
    bool m_bPost = false;
    std::string m_strTarget;
    size_t m_nBodyBytes = 0;
    bool m_bExpectContinue = false;
    bool m_bChunked = false;
    int m_nHeaders = 0;
};

} // namespace server

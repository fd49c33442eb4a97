#pragma once
#include <cstddef>
#include <string>

struct bufferevent;
struct event;
struct event_base;

namespace server {

class HttpServer;
struct HttpRequest;

// One HTTP connection of an HttpServer: reads one request within the server's limits, answers
// it and closes.
class HttpConnection {
public:
    HttpConnection(HttpServer& server, event_base* base, bufferevent* bev, std::string peerIp,
                   std::string localIp);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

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
    void readBody();
    void answer(int status, const std::string& contentType, const std::string& body);
    void refuse(int status, const char* why);
    void finish();
    void armDeadline();

    HttpServer& m_server;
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

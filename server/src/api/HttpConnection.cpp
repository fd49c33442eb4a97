#include "api/HttpConnection.h"

#include "api/HttpServer.h"
#include "api/UrlQuery.h"

#include <algorithm>
#include <cctype>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <openssl/ssl.h>

namespace server {
namespace {

const char* reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool toLength(const std::string& text, size_t& out)
{
    // Eighteen digits stay below the limit of a 64-bit size_t, so the loop cannot overflow there.
    // Signs and inner blanks fail the digit test, and out is left untouched on failure.
    if (text.empty() || text.size() > 18) return false;
    size_t value = 0;
    for (char c : text) {
        if (!isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    out = value;
    return true;
}

} // namespace

HttpConnection::HttpConnection(HttpServer& server, event_base* base, bufferevent* bev, int slot,
                               std::string peerIp, std::string localIp)
    : m_server(server), m_nSlot(slot), m_pBev(bev),
      m_pDeadline(evtimer_new(base, onDeadline, this)), m_strPeerIp(std::move(peerIp)),
      m_strLocalIp(std::move(localIp))
{
    bufferevent_setcb(m_pBev, onRead, nullptr, onEvent, this);
    armDeadline();
    bufferevent_enable(m_pBev, EV_READ | EV_WRITE);
}

HttpConnection::~HttpConnection()
{
    if (m_server.limits().pBodies) m_server.limits().pBodies->release(int64_t(m_nReservedBytes));
    event_free(m_pDeadline);
    if (m_server.tls())
        if (SSL* ssl = bufferevent_openssl_get_ssl(m_pBev)) SSL_shutdown(ssl);
    bufferevent_free(m_pBev);
}

void HttpConnection::armDeadline()
{
    // Adding a pending timer again restarts it. This happens at the start and in answer(), not on
    // each read, so a peer that trickles bytes gains no extra time, while sending the answer gets
    // a full period of its own.
    timeval timeout{m_server.limits().nRequestTimeoutS, 0};
    evtimer_add(m_pDeadline, &timeout);
}

void HttpConnection::onRead(bufferevent*, void* self)
{
    HttpConnection* conn = static_cast<HttpConnection*>(self);
    // Two separate tests, because the body may already be in the buffer with the head and no
    // further read event would then come. A request without a body is also answered in this same
    // call. After a refusal in readHead() the state is Answering and the second test fails.
    if (conn->m_eState == State::Head) conn->readHead();
    if (conn->m_eState == State::Body) conn->readBody();
}

void HttpConnection::onWritten(bufferevent*, void* self)
{
    static_cast<HttpConnection*>(self)->finish();
}

void HttpConnection::onEvent(bufferevent*, short what, void* self)
{
    // Other events, such as a completed TLS handshake, need no action.
    if (what & (BEV_EVENT_EOF | BEV_EVENT_ERROR)) static_cast<HttpConnection*>(self)->finish();
}

void HttpConnection::onDeadline(int, short, void* self)
{
    HttpConnection* conn = static_cast<HttpConnection*>(self);
    if (conn->m_eState == State::Answering)
        conn->finish(); // the peer does not take its answer
    else
        conn->refuse(408, "request not complete in time");
}

void HttpConnection::readHead()
{
    evbuffer* in = bufferevent_get_input(m_pBev);
    const size_t max = m_server.limits().nMaxHeaderBytes;
    evbuffer_ptr end = evbuffer_search(in, "\r\n\r\n", 4, nullptr);
    if (end.pos < 0) {
        if (evbuffer_get_length(in) > max) refuse(431, "request line and headers too large");
        return;
    }
    size_t size = static_cast<size_t>(end.pos) + 4;
    if (size > max) {
        refuse(431, "request line and headers too large");
        return;
    }
    std::string head(size, '\0');
    evbuffer_remove(in, head.data(), size);
    if (int status = parseHead(head)) {
        refuse(status, status == 431 ? "too many headers" : "malformed or unsupported request");
        return;
    }
    startRequest();
    if (!admitBody()) return;
    m_eState = State::Body;
    if (m_bExpectContinue && m_nBodyBytes > 0)
        evbuffer_add_printf(bufferevent_get_output(m_pBev), "HTTP/1.1 100 Continue\r\n\r\n");
}

int HttpConnection::parseHead(const std::string& head)
{
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    // The target lies between the first and the last blank, so "GET /a b HTTP/1.1" yields "/a b".
    // Both searches find the same position when there is only one blank, which means that a part
    // is missing.
    size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return 400;
    std::string method = first.substr(0, sp1);
    m_strTarget = first.substr(sp1 + 1, sp2 - sp1 - 1);
    if (first.compare(sp2 + 1, 7, "HTTP/1.") != 0 || m_strTarget.empty() || m_strTarget[0] != '/')
        return 400;
    if (method != "GET" && method != "POST") return 405;
    m_bPost = method == "POST";
    // The head still ends with the blank line, whose start is size - 2. For "GET / HTTP/1.1"
    // without headers the size is 18 and the loop would start at 16, so it does not run.
    for (size_t start = lineEnd + 2; start < head.size() - 2;) {
        size_t end = head.find("\r\n", start);
        if (int status = parseHeader(head.substr(start, end - start))) return status;
        start = end + 2;
    }
    // A body is measured by Content-Length alone, so any Transfer-Encoding header ends in a
    // refusal, whatever its value.
    if (m_bChunked) return 411;
    return 0;
}

int HttpConnection::parseHeader(const std::string& line)
{
    // The count goes up before the test: with a limit of 64, the 65th header line is refused.
    if (++m_nHeaders > m_server.limits().nMaxHeaders) return 431;
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return 400;
    std::string name = lower(line.substr(0, colon));
    std::string value = trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        if (!toLength(value, m_nBodyBytes)) return 400;
        if (m_nBodyBytes > m_server.limits().nMaxBodyBytes) return 413;
    } else if (name == "transfer-encoding") {
        m_bChunked = true;
    } else if (name == "expect") {
        m_bExpectContinue = lower(value) == "100-continue";
    }
    return 0;
}

void HttpConnection::startRequest()
{
    m_request.bPost = m_bPost;
    m_request.bTls = m_server.tls();
    size_t mark = m_strTarget.find_first_of("?#");
    m_request.strPath = m_strTarget.substr(0, mark);
    if (mark != std::string::npos && m_strTarget[mark] == '?') {
        std::string query = m_strTarget.substr(mark + 1);
        m_request.query = UrlQuery::parse(query.substr(0, query.find('#')));
    }
    m_request.strPeerIp = m_strPeerIp;
    m_request.strLocalIp = m_strLocalIp;
}

bool HttpConnection::admitBody()
{
    HttpReply reply;
    if (!m_server.checkHead(m_request, reply)) {
        answer(reply.nStatus, reply.strContentType, reply.strBody);
        return false;
    }
    BodyBudget* budget = m_server.limits().pBodies;
    if (m_nBodyBytes == 0 || !budget) return true;
    if (!budget->reserve(int64_t(m_nBodyBytes))) {
        refuse(503, "request bodies in flight over their budget");
        return false;
    }
    m_nReservedBytes = m_nBodyBytes;
    return true;
}

void HttpConnection::readBody()
{
    evbuffer* in = bufferevent_get_input(m_pBev);
    if (evbuffer_get_length(in) < m_nBodyBytes) return;
    m_request.strBody.resize(m_nBodyBytes);
    if (m_nBodyBytes) evbuffer_remove(in, m_request.strBody.data(), m_nBodyBytes);
    HttpReply reply;
    m_server.serve(m_request, reply);
    answer(reply.nStatus, reply.strContentType, reply.strBody);
}

void HttpConnection::answer(int status, const std::string& contentType, const std::string& body)
{
    m_eState = State::Answering;
    // One request per connection: whatever the peer sends after it is not read.
    bufferevent_disable(m_pBev, EV_READ);
    evbuffer* out = bufferevent_get_output(m_pBev);
    evbuffer_add_printf(out,
                        "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n"
                        "Connection: close\r\n\r\n",
                        status, reasonOf(status), contentType.c_str(), body.size());
    evbuffer_add(out, body.data(), body.size());
    // From here on an empty output buffer means that the whole answer has been written, so
    // onWritten() may close the connection.
    bufferevent_setcb(m_pBev, nullptr, onWritten, onEvent, this);
    armDeadline();
}

void HttpConnection::refuse(int status, const char* why)
{
    // The detailed reason goes to the log only; the peer gets just the reason phrase.
    m_server.logRefusal(status, m_strPeerIp, why);
    answer(status, "text/plain", std::string(reasonOf(status)) + "\n");
}

void HttpConnection::finish()
{
    // Several callbacks can lead here, and only the first may release the connection.
    if (m_eState == State::Done) return;
    m_eState = State::Done;
    evtimer_del(m_pDeadline);
    bufferevent_disable(m_pBev, EV_READ | EV_WRITE);
    m_server.release(this);
}

} // namespace server

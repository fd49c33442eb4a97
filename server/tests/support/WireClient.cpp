/*
 * Connects to a loopback port and exchanges framed JSON messages. Outgoing values are written as
 * text, framed and sent in full; incoming bytes go through pump(), which feeds the frame decoder
 * and queues the parsed objects in the inbox. waitFor() and next() look in that inbox first and
 * pump only while it lacks what they want.
 */
#include "WireClient.h"

#include "core/JsonText.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

WireClient::~WireClient() { close(); }

bool WireClient::connect(int port, const char* from)
{
    m_nFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    if (bind(m_nFd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return false;
    if (::connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    int one = 1;
    // Turns off Nagle's delay, so small requests leave at once instead of waiting for earlier data
    // to be acknowledged.
    setsockopt(m_nFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void WireClient::close()
{
    if (m_nFd >= 0) ::close(m_nFd);
    // With -1 a second close(), such as the destructor's, does nothing and pump() returns false.
    m_nFd = -1;
}

void WireClient::sendRaw(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(m_nFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void WireClient::send(const Json::Value& msg)
{
    sendRaw(TcpFrame::encodeFrame(Json::StyledWriter().write(msg)));
}

bool WireClient::pump(int timeoutMs)
{
    if (m_nFd < 0 || m_bPeerClosed) return false;
    pollfd p{m_nFd, POLLIN, 0};
    // A timeout is not a closed connection, so true is returned with nothing new in the inbox.
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[65536];
    // One read of at most 64 KiB per call; anything beyond it waits in the socket for the next
    // pump().
    ssize_t n = recv(m_nFd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        m_bPeerClosed = true;
        return false;
    }
    if (n > 0) m_decoder.feed(buf, static_cast<size_t>(n));
    std::string payload;
    // One read may hold several frames or end inside one. The decoder is a member, so its state
    // carries over to the next call.
    while (m_decoder.next(payload) == TcpFrame::FRAME_COMPLETE) {
        Json::Value msg;
        // A payload that does not parse as an object is dropped without ending the connection.
        if (server::JsonText::parseObject(payload, msg)) m_inbox.push_back(msg);
    }
    return true;
}

bool WireClient::waitFor(int cmd, Json::Value& out, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The queue is searched before the time is checked, so a message already there is found
        // even with a timeout of 0.
        for (auto it = m_inbox.begin(); it != m_inbox.end(); ++it) {
            if ((*it)["cmd"].asInt() != cmd) continue;
            out = *it;
            m_inbox.erase(it);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each pump gets only the time still left, so a stream of other messages cannot extend the
        // wait.
        if (left.count() <= 0 || !pump(static_cast<int>(left.count()))) return false;
    }
}

bool WireClient::next(Json::Value& out, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_inbox.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !pump(static_cast<int>(left.count()))) return false;
    }
    out = m_inbox.front();
    m_inbox.pop_front();
    return true;
}

Json::Value request(int cmd, int uid, int roomId)
{
    Json::Value m;
    m["cmd"] = cmd;
    m["uid"] = uid;
    // Room 0 means none, and the key is then left out altogether.
    if (roomId) m["roomid"] = roomId;
    return m;
}

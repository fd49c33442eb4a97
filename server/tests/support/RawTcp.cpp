/*
 * Drives one IPv4 loopback TCP socket with plain blocking calls. connect() comes first and sets
 * the descriptor the other calls use; the reading side records the peer's close in a flag that
 * stays set, so a later read returns an empty string at once.
 */
#include "RawTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawTcp::~RawTcp()
{
    if (m_nFd >= 0) ::close(m_nFd);
}

bool RawTcp::connect(int port, const char* from)
{
    m_nFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    // Binding with port 0 lets the kernel pick the source port while fixing the address the peer
    // sees.
    if (bind(m_nFd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return false;
    return m_nFd >= 0 && ::connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool RawTcp::send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // One call may take only part: if 4 of 10 bytes go, the next starts at offset 4 with 6
        // left. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(m_nFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

long RawTcp::sendSome(const char* bytes, size_t size)
{
    ssize_t n = ::send(m_nFd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    // A full send buffer or an interrupting signal counts as 0 bytes taken, so the caller can try
    // again.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

std::string RawTcp::readUntilClosed(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    while (!m_bPeerClosed) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // The cast drops fractions, so less than 1 ms left already ends the wait.
        if (left <= 0) break;
        pollfd p{m_nFd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) continue;
        char buf[16384];
        ssize_t n = recv(m_nFd, buf, sizeof buf, 0);
        if (n > 0)
            got.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            m_bPeerClosed = true;
    }
    return got;
}

#pragma once
#include <string>

// A bare TCP connection to a loopback port for tests that speak as a hostile peer would: bytes
// out as given, everything that comes back until the server closes.
class RawTcp {
public:
    RawTcp() = default;
    ~RawTcp();
    RawTcp(const RawTcp&) = delete;
    RawTcp& operator=(const RawTcp&) = delete;

    // To 127.0.0.1, from the loopback address from (127.0.0.2 and up stand for other peers).
    bool connect(int port, const char* from = "127.0.0.1");
    // False once the peer no longer takes bytes.
    bool send(const std::string& bytes);
    // Sends what the socket takes now without waiting: the bytes taken, -1 once the peer is
    // gone.
    long sendSome(const char* bytes, size_t size);
    // What arrives until the peer closes (closedByPeer() then holds) or timeoutMs pass.
    std::string readUntilClosed(int timeoutMs);
    bool closedByPeer() const { return m_bPeerClosed; }

private:
    int m_nFd = -1;
    bool m_bPeerClosed = false;
};

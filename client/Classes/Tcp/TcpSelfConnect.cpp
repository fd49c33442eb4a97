/*
 * Compares the socket's two endpoint addresses byte by byte; if either lookup fails, the answer is
 * false.
 */
#include "Tcp/TcpSelfConnect.h"

#include <sys/socket.h>

#include <cstring>

bool isConnectedToItself(int nFd)
{
    // Zeroed so that bytes the system leaves unwritten compare equal.
    sockaddr_storage local{}, peer{};
    socklen_t nLocalLen = sizeof local, nPeerLen = sizeof peer;
    if (::getsockname(nFd, reinterpret_cast<sockaddr*>(&local), &nLocalLen) != 0 ||
        ::getpeername(nFd, reinterpret_cast<sockaddr*>(&peer), &nPeerLen) != 0) {
        return false;
    }
    return nLocalLen == nPeerLen && std::memcmp(&local, &peer, nLocalLen) == 0;
}

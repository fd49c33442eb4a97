#pragma once
#include <string>
#include <sys/socket.h>

namespace server {

// IPv4 and IPv6 socket addresses to and from text.
class SocketAddress {
public:
    // The numeric address of addr ("" for another family).
    static std::string text(const sockaddr* addr);
    // This machine's address of a connected socket: the one its peer reached.
    static std::string localText(int fd);
    // A numeric host and a port; false when host is no IPv4 or IPv6 address.
    static bool make(const std::string& host, int port, sockaddr_storage& out, socklen_t& len);
    // The port a socket is bound to.
    static int boundPort(int fd);
};

} // namespace server

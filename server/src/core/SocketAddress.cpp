/*
 * Converts between binary socket addresses and numeric text with inet_ntop and inet_pton, so host
 * names are not looked up, and a failed getsockname yields "" or port 0 rather than an error.
 */
#include "core/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace server {

std::string SocketAddress::text(const sockaddr* addr)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (addr->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text,
                  sizeof text);
    else if (addr->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text,
                  sizeof text);
    return text;
}

std::string SocketAddress::localText(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return std::string();
    return text(reinterpret_cast<sockaddr*>(&addr));
}

bool SocketAddress::make(const std::string& host, int port, sockaddr_storage& out, socklen_t& len)
{
    // Clearing first leaves the fields not set below, such as the IPv6 scope id, at 0.
    out = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        // The port must lie within 0 to 65535: the cast keeps only the low 16 bits, so 65537 would
        // become 1.
        v4->sin_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in6);
        return true;
    }
    // len still has the caller's value here, so it may be used only after a true result.
    return false;
}

int SocketAddress::boundPort(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

} // namespace server

/*
 * Checks isConnectedToItself on real loopback sockets: one joined to its own port, one joined to a
 * scripted server, and a descriptor that is not open.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ScriptedGameServer.h"
#include "Tcp/TcpSelfConnect.h"

namespace {

sockaddr_in loopback(int nPort)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    return addr;
}

} // namespace

TEST(TcpSelfConnect, SocketConnectedToItsOwnPortIsDetected)
{
    const int nFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose a free port; getsockname below writes the choice back into
    // addr, and connect needs it there.
    sockaddr_in addr = loopback(0);
    ASSERT_EQ(::bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t nLen = sizeof addr;
    ::getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen);
    // Connecting a bound socket to its own address is a simultaneous open with itself.
    ASSERT_EQ(::connect(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_TRUE(isConnectedToItself(nFd));
    ::close(nFd);
}

TEST(TcpSelfConnect, ConnectionToAServerIsNot)
{
    ScriptedGameServer server;
    const int nFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(server.getPort());
    ASSERT_EQ(::connect(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_FALSE(isConnectedToItself(nFd));
    // An invalid descriptor must give a plain false as well.
    EXPECT_FALSE(isConnectedToItself(-1));
    ::close(nFd);
}

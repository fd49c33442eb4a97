/*
 * A poll loop on one background thread accepts loopback connections, cuts the incoming bytes into
 * frames and hands the payloads to a handler, while test threads send, close, refuse and wait. The
 * client descriptor, the connection count and the received data are guarded by m_mutex, and their
 * changes signal m_changed, on which the bounded waits sleep. Where both mutexes are held,
 * m_sendMutex is taken before m_mutex. A byte in the wake pipe ends a poll early, so that a new or
 * withdrawn listening socket, or the stop flag, is noticed at once.
 */
#include "ScriptedGameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "wire/TcpFrame.h"

ScriptedGameServer::ScriptedGameServer(int nPort) : m_nPort(nPort)
{
    // Without a pipe both ends stay -1; poll skips negative descriptors, and its 50 ms time-out
    // still lets the loop notice changes.
    if (::pipe(m_nWakeFds) != 0) {
        m_nWakeFds[0] = m_nWakeFds[1] = -1;
    }
    // Listening before the thread starts means the port is known when the constructor returns, and
    // early connects wait in the backlog.
    listen();
    m_thread = std::thread(&ScriptedGameServer::run, this);
}

ScriptedGameServer::~ScriptedGameServer()
{
    // The flag is set before the wake byte, so the loop that the byte wakes sees it. The
    // descriptors are closed only after the join, when the thread no longer polls them.
    m_bStop = true;
    if (m_nWakeFds[1] >= 0) {
        (void)!::write(m_nWakeFds[1], "x", 1);
    }
    m_thread.join();
    for (int nFd : {m_nListenFd.exchange(-1), m_nBoundFd}) {
        if (nFd >= 0) {
            ::close(nFd);
        }
    }
    dropClient();
    ::close(m_nWakeFds[0]);
    ::close(m_nWakeFds[1]);
}

// A bound socket that does not listen refuses connects and keeps the port: a client retrying
// a free loopback port could otherwise connect to itself.
bool ScriptedGameServer::bindPort()
{
    const int nFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int nOne = 1;
    ::setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof nOne);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_nPort));
    if (::bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(nFd);
        return false;
    }
    socklen_t nLen = sizeof addr;
    ::getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen);
    // With port 0 the kernel picks one; storing it here makes a later bindPort() ask for the same
    // number again.
    m_nPort = ntohs(addr.sin_port);
    m_nBoundFd = nFd;
    return true;
}

bool ScriptedGameServer::listen()
{
    if (m_nBoundFd < 0 && !bindPort()) {
        return false;
    }
    // The closed listening socket lingers while the server thread's poll still holds it.
    int nTries = 0;
    // Only EADDRINUSE is retried, 1 ms apart and for about a second in all; another error gives up
    // at once.
    while (::listen(m_nBoundFd, 8) != 0) {
        if (errno != EADDRINUSE || ++nTries > 1000) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_nListenFd = m_nBoundFd;
    m_nBoundFd = -1;
    (void)!::write(m_nWakeFds[1], "x", 1);
    return true;
}

void ScriptedGameServer::stopListening()
{
    // The exchange hides the descriptor from the thread's next round before it is closed.
    const int nFd = m_nListenFd.exchange(-1);
    if (nFd >= 0) {
        ::close(nFd);
        (void)!::write(m_nWakeFds[1], "x", 1); // the server thread's poll lets go of it
        // The port is free only once the poll has let go; until the reservation holds it,
        // another test's listener or the retrying client itself could take it.
        for (int nTries = 0; !bindPort() && nTries < 1000; ++nTries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void ScriptedGameServer::setFrameHandler(FrameHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void ScriptedGameServer::run()
{
    while (!m_bStop) {
        // The set is rebuilt each round because other threads may change the descriptors; an entry
        // of -1 is ignored by poll.
        pollfd fds[3] = {
            {m_nWakeFds[0], POLLIN, 0}, {m_nListenFd.load(), POLLIN, 0}, {-1, POLLIN, 0}};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fds[2].fd = m_nClientFd;
        }
        if (::poll(fds, 3, 50) <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char buf[16];
            (void)!::read(m_nWakeFds[0], buf, sizeof buf);
        }
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
            acceptOne();
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            readClient();
        }
    }
}

void ScriptedGameServer::acceptOne()
{
    const int nFd = ::accept(m_nListenFd.load(), nullptr, nullptr);
    if (nFd < 0) {
        return;
    }
    // dropClient() locks both mutexes itself, so it must run before the lock below; std::mutex is
    // not recursive.
    dropClient();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nClientFd = nFd;
    ++m_nConnections;
    // A fresh decoder keeps half a frame from the old connection from being joined to the new
    // one's bytes. The recorded frames and bytes are kept.
    m_decoder = TcpFrameDecoder();
    m_changed.notify_all();
}

void ScriptedGameServer::readClient()
{
    char buf[65536];
    int nFd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nFd = m_nClientFd;
    }
    const ssize_t nRead = ::recv(nFd, buf, sizeof buf, 0);
    // Zero is the peer's orderly close and a negative value an error; both end the connection.
    if (nRead <= 0) {
        dropClient();
        return;
    }
    std::vector<std::string> vecNew;
    FrameHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strReceivedBytes.append(buf, static_cast<std::size_t>(nRead));
        m_decoder.feed(buf, static_cast<std::size_t>(nRead));
        std::string strPayload;
        // One read may complete several frames or none, so the decoder is drained until it reports
        // something other than a complete frame.
        while (m_decoder.next(strPayload) == TcpFrame::FRAME_COMPLETE) {
            m_vecReceived.push_back(strPayload);
            vecNew.push_back(strPayload);
        }
        // The handler is copied here and called after the unlock, because it may call sendRaw(),
        // which locks m_mutex.
        handler = m_handler;
        m_changed.notify_all();
    }
    for (const std::string& strPayload : vecNew) {
        if (handler) {
            handler(*this, strPayload);
        }
    }
}

void ScriptedGameServer::dropClient()
{
    // Waiting for m_sendMutex lets a send in progress finish before its descriptor is closed and
    // its number can be reused.
    std::lock_guard<std::mutex> sendLock(m_sendMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nClientFd >= 0) {
        ::close(m_nClientFd);
        m_nClientFd = -1;
        m_changed.notify_all();
    }
}

bool ScriptedGameServer::sendRaw(const std::string& strBytes)
{
    // Held for the whole string, so that sends from the handler and from a test do not mix their
    // bytes; m_mutex is held only to read the descriptor.
    std::lock_guard<std::mutex> sendLock(m_sendMutex);
    int nFd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nFd = m_nClientFd;
    }
    std::size_t nSent = 0;
    while (nFd >= 0 && nSent < strBytes.size()) {
        const ssize_t n =
            ::send(nFd, strBytes.data() + nSent, strBytes.size() - nSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // A send may be partial: if 4 of 10 bytes went out, the next round starts at offset 4.
        nSent += static_cast<std::size_t>(n);
    }
    return nFd >= 0;
}

bool ScriptedGameServer::sendFrame(const std::string& strPayload)
{
    return sendRaw(TcpFrame::encodeFrame(strPayload));
}

bool ScriptedGameServer::sendInPieces(const std::string& strBytes,
                                      const std::vector<std::size_t>& vecCuts,
                                      std::chrono::milliseconds pause)
{
    // Cuts are offsets from the start, must ascend and lie within the string: {2, 4, 11} sends
    // bytes 0-1, 2-3, 4-10, then the rest.
    std::size_t nFrom = 0;
    for (std::size_t nCut : vecCuts) {
        if (!sendRaw(strBytes.substr(nFrom, nCut - nFrom))) {
            return false;
        }
        nFrom = nCut;
        std::this_thread::sleep_for(pause);
    }
    return sendRaw(strBytes.substr(nFrom));
}

void ScriptedGameServer::closeConnection() { dropClient(); }

int ScriptedGameServer::getConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nConnections;
}

bool ScriptedGameServer::isConnected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nClientFd >= 0;
}

std::vector<std::string> ScriptedGameServer::getReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecReceived;
}

std::string ScriptedGameServer::getReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strReceivedBytes;
}

bool ScriptedGameServer::waitUntil(std::chrono::milliseconds timeout,
                                   const std::function<bool()>& predicate)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate runs with m_mutex held, so it must read the members directly; a getter such as
    // isConnected() would lock again.
    return m_changed.wait_for(lock, timeout, predicate);
}

bool ScriptedGameServer::waitForConnections(int nCount, std::chrono::milliseconds timeout)
{
    // The count covers all connections so far, so one made before the call also satisfies the
    // wait.
    return waitUntil(timeout, [&] { return m_nConnections >= nCount; });
}

bool ScriptedGameServer::waitForReceived(std::size_t nCount, std::chrono::milliseconds timeout)
{
    return waitUntil(timeout, [&] { return m_vecReceived.size() >= nCount; });
}

bool ScriptedGameServer::waitForDisconnect(std::chrono::milliseconds timeout)
{
    return waitUntil(timeout, [&] { return m_nClientFd < 0; });
}

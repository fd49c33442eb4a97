/*
 * Queues outgoing bytes and sends them from the front in order, with one mutex held over both
 * queue and socket. Once flush is blocked, later calls leave the socket alone until flushArmed
 * runs without blocking.
 */
#include "game/SharedOutput.h"

#include <cerrno>
#include <sys/socket.h>

namespace server {

bool SharedOutput::append(std::string_view bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosed || m_bOverflow) return false;
    // Counts what already waits, not the new bytes: with a maximum of 100, 100 waiting bytes still
    // take 50 more, but at 150 the next append fails, and so does every later one.
    if (m_strPending.size() > m_nMaxPending) {
        m_bOverflow = true;
        return false;
    }
    m_strPending.append(bytes);
    return true;
}

SharedOutput::Flush SharedOutput::writeLocked()
{
    while (!m_strPending.empty()) {
        // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE, which by default ends
        // the process.
        const ssize_t n = ::send(m_nFd, m_strPending.data(), m_strPending.size(), MSG_NOSIGNAL);
        if (n > 0) {
            m_strPending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Flush::Blocked;
        return Flush::Failed;
    }
    return Flush::Done;
}

SharedOutput::Flush SharedOutput::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosed) return Flush::Failed;
    if (m_bArmed) return Flush::Waiting;
    const Flush result = writeLocked();
    if (result == Flush::Blocked) m_bArmed = true;
    return result;
}

SharedOutput::Flush SharedOutput::flushArmed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosed) return Flush::Failed;
    const Flush result = writeLocked();
    m_bArmed = result == Flush::Blocked;
    return result;
}

void SharedOutput::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bClosed = true;
    m_strPending.clear();
}

bool SharedOutput::overflowed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOverflow;
}

bool SharedOutput::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strPending.empty();
}

} // namespace server

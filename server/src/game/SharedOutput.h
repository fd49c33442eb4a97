#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// A game connection's bytes on their way out, shared by the main loop, which owns the socket,
// and the room loop of the player's room, which writes his room's frames itself. The lock holds
// for every write too, so that none can reach the socket once it is closed (and its number
// maybe reused). While the write event of the main loop has the bytes (armed), the others only
// append.
class SharedOutput {
public:
    enum class Flush {
        Done,    // nothing waits
        Waiting, // the write event has what waits
        Blocked, // the peer took only part: the caller must arrange the write event
        Failed,  // the socket failed or is closed
    };

    SharedOutput(int fd, std::size_t maxPending) : m_nFd(fd), m_nMaxPending(maxPending) {}
    SharedOutput(const SharedOutput&) = delete;
    SharedOutput& operator=(const SharedOutput&) = delete;

    // False once closed, or when the peer has left more than the maximum unread (overflowed).
    bool append(std::string_view bytes);
    Flush flush();      // from the end of a loop turn
    Flush flushArmed(); // from the write event: writes, stays armed while bytes remain
    void close();       // before the socket closes
    bool overflowed() const;
    bool empty() const;

    // Frames of its room that went to the main loop and are not appended yet: the room loop
    // sends the next ones the same way, so none overtakes them.
    std::atomic<int> nViaMain{0};

private:
    Flush writeLocked();

    mutable std::mutex m_mutex;
    const int m_nFd;
    const std::size_t m_nMaxPending;
    std::string m_strPending;
    bool m_bClosed = false;
    bool m_bArmed = false;
    bool m_bOverflow = false;
};

} // namespace server

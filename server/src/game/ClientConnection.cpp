/*
 * Moves framed JSON between one socket and its listener on a libevent loop. Input goes from the
 * bufferevent into the frame decoder, and each parsed message goes to the listener; output is
 * collected in the bufferevent's buffer and written by flush() or, for what is left over, by the
 * write event. Each way to end the connection leads to close(), which stops the events and tells
 * the listener once. The socket itself stays open until the destructor runs.
 */
#include "game/ClientConnection.h"

#include "core/JsonText.h"
#include "core/SecretMask.h"
#include "core/ServerLog.h"
#include "core/SocketAddress.h"

#include <cerrno>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>

namespace server {

// The bufferevent owns fd and closes it when freed. The frame timer starts at once, so a peer that
// connects and sends nothing is closed as well.
ClientConnection::ClientConnection(event_base* base, int fd, int slot, std::string peerIp,
                                   ConnectionListener& listener, const Limits& limits)
    : m_pBev(bufferevent_socket_new(base, fd, BEV_OPT_CLOSE_ON_FREE)),
      m_pFrameTimer(evtimer_new(base, onFrameTimeout, this)),
      m_pFlush(event_new(base, -1, 0, onFlush, this)), m_strPeerIp(std::move(peerIp)),
      m_listener(listener), m_limits(limits), m_decoder(kMaxFrameBytes),
      m_badInput(limits.nLogIntervalS), m_peerLog(limits.nLogIntervalS), m_nSlot(slot)
{
    bufferevent_setcb(m_pBev, onRead, onWritten, onEvent, this);
    bufferevent_priority_set(m_pBev, kPriority);
    event_priority_set(m_pFrameTimer, kPriority);
    event_priority_set(m_pFlush, kPriority);
    armFrameTimer();
    // Writes are ours (flush()); the write event only finishes what the peer did not take.
    bufferevent_enable(m_pBev, EV_READ);
}

ClientConnection::~ClientConnection()
{
    // Gives back what this connection last added to the shared total, so the budget must outlive
    // all its connections.
    if (m_limits.pBudget) m_limits.pBudget->nHeldBytes -= m_nHeldBytes;
    event_free(m_pFrameTimer);
    event_free(m_pFlush);
    bufferevent_free(m_pBev);
}

std::string ClientConnection::localIp() const
{
    return SocketAddress::localText(static_cast<int>(bufferevent_getfd(m_pBev)));
}

// Adding a pending timer again restarts it, so each call grants a full new timeout.
void ClientConnection::armFrameTimer()
{
    timeval timeout{m_limits.nFrameTimeoutS, 0};
    evtimer_add(m_pFrameTimer, &timeout);
}

void ClientConnection::send(const Json::Value& msg)
{
    if (m_bClosed || m_pClosingWhy) return;
    sendFrame(TcpFrame::encodeFrame(JsonText::compact(msg)));
}

void ClientConnection::sendFrame(std::string_view frame)
{
    if (m_bClosed || m_pClosingWhy) return;
    evbuffer* out = bufferevent_get_output(m_pBev);
    // Tested before the frame is added, so the buffer can pass the maximum by one frame.
    if (evbuffer_get_length(out) > kMaxPendingOutput) {
        close("peer does not read");
        return;
    }
    bufferevent_write(m_pBev, frame.data(), frame.size());
    // While the write event runs, it takes the new frames too.
    if (m_bFlushQueued || (bufferevent_get_enabled(m_pBev) & EV_WRITE)) return;
    m_bFlushQueued = true;
    // Runs flush() from the loop and not from here, so several frames sent in one turn share one
    // write.
    event_active(m_pFlush, EV_WRITE, 0);
}

void ClientConnection::onFlush(int, short, void* self)
{
    static_cast<ClientConnection*>(self)->flush();
}

void ClientConnection::flush()
{
    // Cleared first, so that a later sendFrame() can queue the next flush.
    m_bFlushQueued = false;
    if (m_bClosed) return;
    evbuffer* out = bufferevent_get_output(m_pBev);
    // The bufferevent keeps its output's start frozen for its own writes.
    evbuffer_unfreeze(out, 1);
    const int written = evbuffer_write(out, bufferevent_getfd(m_pBev));
    evbuffer_freeze(out, 1);
    // These errno values only mean that the socket takes nothing now; the data stays in the buffer
    // for the write event.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        close("socket error");
        return;
    }
    if (evbuffer_get_length(out) > 0)
        bufferevent_enable(m_pBev, EV_WRITE);
    else if (m_pClosingWhy)
        close(m_pClosingWhy);
}

void ClientConnection::sendAndClose(const Json::Value& msg, const char* why)
{
    // Must come before m_pClosingWhy is set, since send() drops everything once it is. It may also
    // close the connection itself, when too much output is pending.
    send(msg);
    if (m_bClosed) return;
    m_pClosingWhy = why;
    bufferevent_disable(m_pBev, EV_READ);
    // Without a read callback no further request is handled. The frame timer keeps running and
    // bounds the wait for a peer that does not take the message.
    bufferevent_setcb(m_pBev, nullptr, onWritten, onEvent, this);
    if (evbuffer_get_length(bufferevent_get_output(m_pBev)) == 0) close(why);
}

void ClientConnection::onRead(bufferevent*, void* self)
{
    static_cast<ClientConnection*>(self)->readFrames();
}

void ClientConnection::onWritten(bufferevent*, void* self)
{
    // The peer took the rest: the next frames wait for the end of the loop turn again.
    ClientConnection* conn = static_cast<ClientConnection*>(self);
    bufferevent_disable(conn->m_pBev, EV_WRITE);
    if (conn->m_pClosingWhy) conn->close(conn->m_pClosingWhy);
}

void ClientConnection::readFrames()
{
    // Empties the input buffer into the decoder first, so one call handles each frame that is
    // complete by now.
    evbuffer* in = bufferevent_get_input(m_pBev);
    char chunk[16384];
    int n;
    while ((n = evbuffer_remove(in, chunk, sizeof chunk)) > 0)
        m_decoder.feed(chunk, static_cast<size_t>(n));
    std::string payload;
    for (;;) {
        TcpFrame::FRAME_STATE state = m_decoder.next(payload);
        if (state == TcpFrame::FRAME_INCOMPLETE) break;
        if (state == TcpFrame::FRAME_TOO_LONG) {
            close("frame longer than the maximum");
            return;
        }
        // Only a complete frame restarts the timer: a peer sending single bytes of one frame still
        // runs into the timeout. A frame with a bad payload counts as complete.
        armFrameTimer();
        Json::Value msg;
        if (!JsonText::parseObject(payload, msg) || !msg["cmd"].isInt()) {
            if (m_badInput.allow())
                SLOG_WARN("%s (uid %d): ignored a frame that is not a JSON object with a cmd "
                          "(and %d more since the last report)",
                          m_strPeerIp.c_str(), m_nUid, m_badInput.suppressed());
            continue;
        }
        SLOG_DEBUG("%s (uid %d) -> %s", m_strPeerIp.c_str(), m_nUid,
                   SecretMask::maskedJson(msg).c_str());
        {
            ServerLog::Source source(m_peerLog);
            m_listener.onConnectionMessage(*this, msg);
        }
        // The listener may have closed the connection or begun a closing message; frames still in
        // the decoder are then dropped. Members are read here after the callback, so the listener
        // must not delete the connection inside it.
        if (m_bClosed || m_pClosingWhy) return;
    }
    if (!holdWithinBudget()) close("unfinished frames over the budget of all connections");
}

bool ClientConnection::holdWithinBudget()
{
    if (!m_limits.pBudget) return true;
    int64_t held = static_cast<int64_t>(m_decoder.buffered());
    // Only the difference is added, as the earlier amount is already in the total: going from 3000
    // held bytes to 1000 changes it by -2000.
    m_limits.pBudget->nHeldBytes += held - m_nHeldBytes;
    m_nHeldBytes = held;
    return m_limits.pBudget->nHeldBytes <= m_limits.pBudget->nMaxBytes;
}

void ClientConnection::onEvent(bufferevent*, short what, void* self)
{
    ClientConnection* conn = static_cast<ClientConnection*>(self);
    // Other event flags are ignored and leave the connection open.
    if (what & BEV_EVENT_EOF)
        conn->close("closed by the peer");
    else if (what & BEV_EVENT_ERROR)
        conn->close("socket error");
}

void ClientConnection::onFrameTimeout(int, short, void* self)
{
    ClientConnection* conn = static_cast<ClientConnection*>(self);
    conn->close(conn->m_pClosingWhy ? conn->m_pClosingWhy : "no complete frame within the limit");
}

void ClientConnection::close(const char* why)
{
    if (m_bClosed) return;
    // Set before anything else so that a nested or second close() returns at once and the listener
    // hears of the end only once.
    m_bClosed = true;
    // Neither event may fire on a closed connection that still waits to be deleted.
    evtimer_del(m_pFrameTimer);
    event_del(m_pFlush);
    if (m_badInput.pending())
        SLOG_WARN("%s (uid %d): %d more refused or ignored requests since the last report",
                  m_strPeerIp.c_str(), m_nUid, m_badInput.pending());
    if (m_peerLog.pending())
        SLOG_WARN("%s (uid %d): %d more lines held back since the last report", m_strPeerIp.c_str(),
                  m_nUid, m_peerLog.pending());
    // Connections that never logged in are the bulk of a flood: their end is a debug line.
    ServerLog::log(m_nUid ? LogLevel::Info : LogLevel::Debug, "connection %s (uid %d) closed: %s",
                   m_strPeerIp.c_str(), m_nUid, why);
    bufferevent_disable(m_pBev, EV_READ | EV_WRITE);
    m_listener.onConnectionClosed(*this);
}

} // namespace server

#include "game/ClientConnection.h"

#include "core/JsonText.h"
#include "core/ServerLog.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>

namespace server {
namespace {
// Clients send a heartbeat after a few seconds of silence; minutes without a byte mean a dead peer.
constexpr int kReadTimeoutS = 180;
} // namespace

ClientConnection::ClientConnection(event_base* base, int fd, std::string peerIp,
                                   ConnectionListener& listener)
    : m_pBev(bufferevent_socket_new(base, fd, BEV_OPT_CLOSE_ON_FREE)),
      m_strPeerIp(std::move(peerIp)), m_listener(listener), m_decoder(kMaxFrameBytes)
{
    bufferevent_setcb(m_pBev, onRead, nullptr, onEvent, this);
    bufferevent_priority_set(m_pBev, kPriority);
    timeval timeout{kReadTimeoutS, 0};
    bufferevent_set_timeouts(m_pBev, &timeout, nullptr);
    bufferevent_enable(m_pBev, EV_READ | EV_WRITE);
}

ClientConnection::~ClientConnection() { bufferevent_free(m_pBev); }

void ClientConnection::send(const Json::Value& msg)
{
    if (m_bClosed) return;
    evbuffer* out = bufferevent_get_output(m_pBev);
    if (evbuffer_get_length(out) > kMaxPendingOutput) {
        close("peer does not read");
        return;
    }
    std::string frame = TcpFrame::encodeFrame(JsonText::compact(msg));
    bufferevent_write(m_pBev, frame.data(), frame.size());
}

void ClientConnection::onRead(bufferevent*, void* self)
{
    static_cast<ClientConnection*>(self)->readFrames();
}

void ClientConnection::readFrames()
{
    evbuffer* in = bufferevent_get_input(m_pBev);
    char chunk[16384];
    int n;
    while ((n = evbuffer_remove(in, chunk, sizeof chunk)) > 0)
        m_decoder.feed(chunk, static_cast<size_t>(n));
    std::string payload;
    for (;;) {
        TcpFrame::FRAME_STATE state = m_decoder.next(payload);
        if (state == TcpFrame::FRAME_INCOMPLETE) return;
        if (state == TcpFrame::FRAME_TOO_LONG) {
            close("frame longer than the maximum");
            return;
        }
        Json::Value msg;
        if (!JsonText::parseObject(payload, msg) || !msg["cmd"].isInt()) {
            SLOG_WARN("%s (uid %d): ignored a frame that is not a JSON object with a cmd",
                      m_strPeerIp.c_str(), m_nUid);
            continue;
        }
        SLOG_DEBUG("%s (uid %d) -> %s", m_strPeerIp.c_str(), m_nUid, payload.c_str());
        m_listener.onConnectionMessage(*this, msg);
        if (m_bClosed) return;
    }
}

void ClientConnection::onEvent(bufferevent*, short what, void* self)
{
    ClientConnection* conn = static_cast<ClientConnection*>(self);
    if (what & BEV_EVENT_EOF)
        conn->close("closed by the peer");
    else if (what & BEV_EVENT_TIMEOUT)
        conn->close("silent too long");
    else if (what & BEV_EVENT_ERROR)
        conn->close("socket error");
}

void ClientConnection::close(const char* why)
{
    if (m_bClosed) return;
    m_bClosed = true;
    SLOG_INFO("connection %s (uid %d) closed: %s", m_strPeerIp.c_str(), m_nUid, why);
    bufferevent_disable(m_pBev, EV_READ | EV_WRITE);
    m_listener.onConnectionClosed(*this);
}

} // namespace server

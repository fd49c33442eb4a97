#pragma once
#include "wire/TcpFrameDecoder.h"

#include <json/json.h>
#include <string>

struct bufferevent;
struct event_base;

namespace server {

class ClientConnection;

class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void onConnectionMessage(ClientConnection& conn, Json::Value& msg) = 0;
    // The connection is gone (peer closed, error, protocol error); it is deleted afterwards.
    virtual void onConnectionClosed(ClientConnection& conn) = 0;
};

// One game client's TCP connection: cuts frames, parses their JSON, writes framed messages.
// A frame above the length maximum closes the connection (the stream cannot be resynchronised);
// a payload that is not a JSON object is logged and ignored.
class ClientConnection {
public:
    static constexpr uint32_t kMaxFrameBytes = 256 * 1024;
    // A peer that stops reading may not make us buffer without bound.
    static constexpr size_t kMaxPendingOutput = 4 * 1024 * 1024;
    // Players' traffic goes before bot moves (priority 1) on the shared event loop.
    static constexpr int kPriority = 0;

    ClientConnection(event_base* base, int fd, std::string peerIp, ConnectionListener& listener);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void send(const Json::Value& msg);
    const std::string& peerIp() const { return m_strPeerIp; }
    int uid() const { return m_nUid; }
    void bindUid(int uid) { m_nUid = uid; }

private:
    static void onRead(bufferevent* bev, void* self);
    static void onEvent(bufferevent* bev, short what, void* self);
    void readFrames();
    void close(const char* why);

    bufferevent* m_pBev;
    std::string m_strPeerIp;
    ConnectionListener& m_listener;
    TcpFrameDecoder m_decoder;
    int m_nUid = 0;
    bool m_bClosed = false;
};

} // namespace server

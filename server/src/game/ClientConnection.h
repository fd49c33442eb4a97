#pragma once
#include "core/ConnectionGate.h"
#include "core/LogThrottle.h"
#include "wire/TcpFrameDecoder.h"

#include <cstdint>
#include <json/json.h>
#include <string>
#include <string_view>

struct bufferevent;
struct event_base;
struct event;

namespace server {

class ClientConnection;

class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void onConnectionMessage(ClientConnection& conn, Json::Value& msg) = 0;
    // The connection is gone (peer closed, error, protocol error); it is deleted afterwards.
    virtual void onConnectionClosed(ClientConnection& conn) = 0;
};

// The bytes of unfinished frames that all connections may hold together.
struct FrameBudget {
    int64_t nMaxBytes = 0;
    int64_t nHeldBytes = 0;
};

// One game client's TCP connection: cuts frames, parses their JSON, writes framed messages.
// Frames given in one turn of the event loop go out together in one write when the loop has
// run what was ready at the players' priority; only a peer that does not take them at once
// leaves the rest to a write event.
// A frame above the length maximum closes the connection (the stream cannot be resynchronised);
// so does a connection that completes no frame within the frame timeout, and one whose
// unfinished frame would take the held bytes of all connections over their budget. A payload
// that is not a JSON object is ignored (logged once per interval with a count).
class ClientConnection : public Evictable {
public:
    static constexpr uint32_t kMaxFrameBytes = 256 * 1024;
    // A peer that stops reading may not make us buffer without bound.
    static constexpr size_t kMaxPendingOutput = 4 * 1024 * 1024;
    // Players' traffic goes before bot moves (priority 1) on the shared event loop.
    static constexpr int kPriority = 0;

    struct Limits {
        int nFrameTimeoutS = 60;
        int nLogIntervalS = 60;
        FrameBudget* pBudget = nullptr;
    };

    ClientConnection(event_base* base, int fd, int slot, std::string peerIp,
                     ConnectionListener& listener, const Limits& limits);
    ~ClientConnection() override;
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    void send(const Json::Value& msg);
    void sendFrame(std::string_view frame); // an encoded frame, e.g. one of a broadcast
    // Sends msg, then closes once it is written (or the frame timeout has passed).
    void sendAndClose(const Json::Value& msg, const char* why);
    const std::string& peerIp() const { return m_strPeerIp; }
    // This server's address that the peer reached.
    std::string localIp() const;
    int uid() const { return m_nUid; }
    int slot() const { return m_nSlot; }
    // Evictable: closed to make room for others.
    void evict() override { close("closed to make room: not logged in"); }
    void bindUid(int uid) { m_nUid = uid; }
    // Bad input from this peer: true when it is to be logged now; suppressed() of the
    // throttle tells how many were held back.
    LogThrottle& badInputLog() { return m_badInput; }

private:
    static void onRead(bufferevent* bev, void* self);
    static void onWritten(bufferevent* bev, void* self);
    static void onEvent(bufferevent* bev, short what, void* self);
    static void onFrameTimeout(int, short, void* self);
    static void onFlush(int, short, void* self);
    void flush();
    void readFrames();
    void armFrameTimer();
    bool holdWithinBudget();
    void close(const char* why);

    bufferevent* m_pBev;
    event* m_pFrameTimer;
    event* m_pFlush; // active while frames wait for the end of the loop turn
    std::string m_strPeerIp;
    ConnectionListener& m_listener;
    Limits m_limits;
    TcpFrameDecoder m_decoder;
    LogThrottle m_badInput;
    LogThrottle m_peerLog; // the warnings its requests cause
    int64_t m_nHeldBytes = 0;
    int m_nUid = 0;
    int m_nSlot = 0;
    bool m_bClosed = false;
    bool m_bFlushQueued = false;
    const char* m_pClosingWhy = nullptr;
};

} // namespace server

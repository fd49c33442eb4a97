#pragma once
#include "wire/TcpFrameDecoder.h"

#include <deque>
#include <json/json.h>
#include <string>

// A game client over real TCP for tests: writes framed, masked JSON (styled, as the client
// does), reads and unmasks frames into an inbox.
class WireClient {
public:
    WireClient() = default;
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    // To 127.0.0.1, from the loopback address from (127.0.0.2 and up stand for other peers).
    bool connect(int port, const char* from = "127.0.0.1");
    void close();
    void send(const Json::Value& msg);
    void sendRaw(const std::string& bytes);
    // Reads what arrives within timeoutMs (0: only what is there); false once the peer closed.
    bool pump(int timeoutMs);
    // The first message with this cmd (messages before it stay in the inbox, in order).
    bool waitFor(int cmd, Json::Value& out, int timeoutMs = 3000);
    bool next(Json::Value& out, int timeoutMs);
    bool closedByPeer() const { return m_bPeerClosed; }
    int fd() const { return m_nFd; }
    std::deque<Json::Value>& inbox() { return m_inbox; }

private:
    int m_nFd = -1;
    bool m_bPeerClosed = false;
    TcpFrameDecoder m_decoder;
    std::deque<Json::Value> m_inbox;
};

// A request as the client builds it: "cmd", "uid" and, when given, "roomid".
Json::Value request(int cmd, int uid, int roomId = 0);

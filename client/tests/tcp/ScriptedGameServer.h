// A small game server on loopback for tests: accepts one connection at a time (a new one
// replaces the old), records every frame it receives, and sends whatever a test scripts —
// whole frames, split or merged bytes, corrupt data — or stays silent, closes, or refuses.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wire/TcpFrameDecoder.h"

class ScriptedGameServer {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the server's thread for every payload received; may send.
    using FrameHandler = std::function<void(ScriptedGameServer&, const std::string& strPayload)>;

    // Listens on an ephemeral loopback port (or nPort).
    explicit ScriptedGameServer(int nPort = 0);
    ~ScriptedGameServer();

    int getPort() const { return m_nPort; }
    void setFrameHandler(FrameHandler handler);

    // Sending to the current connection; false when there is none.
    bool sendRaw(const std::string& strBytes);
    bool sendFrame(const std::string& strPayload);
    // The bytes in pieces cut at the given offsets, with a pause between pieces.
    bool sendInPieces(const std::string& strBytes, const std::vector<std::size_t>& vecCuts,
                      std::chrono::milliseconds pause);

    void closeConnection();
    // Refusing: the port stops listening (connects are refused) until listen() again.
    void stopListening();
    bool listen();

    int getConnectionCount() const;
    std::vector<std::string> getReceived() const;
    std::string getReceivedBytes() const; // raw bytes of every connection, in order

    // Real-time waits, bounded; true when the condition came about.
    bool waitForConnections(int nCount,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForReceived(std::size_t nCount,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForDisconnect(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool isConnected() const;

private:
    bool bindPort();
    void run();
    void acceptOne();
    void readClient();
    void dropClient();
    bool waitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& predicate);

    int m_nPort = 0;
    std::atomic<int> m_nListenFd{-1};
    int m_nBoundFd = -1; // bound, not listening: connects are refused
    int m_nWakeFds[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::mutex m_sendMutex;
    int m_nClientFd = -1;
    int m_nConnections = 0;
    TcpFrameDecoder m_decoder;
    std::vector<std::string> m_vecReceived;
    std::string m_strReceivedBytes;
    FrameHandler m_handler;
};

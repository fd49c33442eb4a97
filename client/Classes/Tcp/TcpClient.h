// The one long-lived connection to the game server. Two threads of its own (the event loop with
// the read procedure, the request writer); the event loop feeds a dispatch list that the main
// thread delivers: answers to their requests' callbacks, everything else to the current
// receiver. Each public function names the threads it may be called from; "main thread" is the
// engine's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <event2/util.h>
#include <json/value.h>

#include "Tcp/LibeventHandles.h"
#include "Tcp/SyncQueue.h"
#include "Tcp/TcpClientSettings.h"
#include "Tcp/TcpFrameReader.h"
#include "Tcp/TcpFrameSink.h"
#include "Tcp/TcpMsgCallback.h"
#include "Tcp/TcpRequestBook.h"
#include "Tcp/TcpValuePool.h"
#include "engine/scene/Node.h"

class MsgCheckerArg;
class TcpDispatchTarget;
class TcpEventCB;
class TcpMsg;
class TcpMsgReceiver;
class TcpStatusTarget;

class TcpClient : public engine::Node, private TcpFrameSink {
public:
    enum TcpStatus {
        STATUS_IDLE = 1,       // init not called yet
        STATUS_CONNECTING = 2, // init called, no connection made yet
        STATUS_CONNECTED = 3,  // a connection is up
        STATUS_CLOSED = 4,     // the connection ended; reconnection is under way
    };

    // Main thread. Idle until init(). Null when out of memory.
    static TcpClient* create(const TcpClientSettings& settings = TcpClientSettings());
    // Main thread: stops the threads, whatever the queues hold, and frees what is left.
    ~TcpClient() override;

    using engine::Node::init;
    // Main thread. Starts the threads and the connection attempts; once per process.
    void init(std::string host, int port, int uid);

    // Main thread. Ownership of msg passes to the client in every case. Not connected:
    // callback(false, ...) before returning.
    void postMsg(TcpMsg* msg, const TcpMsgCallback& callback, bool alsoDeliver);
    // Any thread (the event thread sends its heartbeats so). Ownership of msg passes.
    void postMsgNoResponse(TcpMsg* msg);
    // Main thread. Withdraws a pending request without calling its callback.
    void removeMessage(TcpMsg* msg);

    // Main thread, like the deliveries to what they register.
    void setMsgListener(TcpMsgReceiver* pReceiver);
    void removeMsgListener(TcpMsgReceiver* pReceiver);
    void setTcpEventCB(TcpEventCB* pListener) { m_pTcpStatusCB = pListener; }
    void removeTcpEventCB(TcpEventCB* pListener);
    TcpEventCB* getTcpEventCB() const { return m_pTcpStatusCB; }

    // Any thread.
    int getStatus() const { return m_eStatus.load(); }
    int getUid() const { return m_nUid; }
    const TcpClientSettings& getSettings() const { return m_settings; }
    static void xorData(char* data, int len);
    static void xorData(std::string& data);

    // Main thread: the dispatch pass, a paused per-frame tick woken when messages arrive (and
    // run by the dispatch target).
    void onSocketDataDispatch(float dt);
    // Main thread: called by a request's checker when its time is up.
    void onRequestTimeout(MsgCheckerArg* pChecker, TcpMsg* pMsg);

private:
    explicit TcpClient(const TcpClientSettings& settings);
    bool isReady() const;

    // Thread bodies, each given the client.
    static void eventThread(TcpClient* pSelf);
    static void requestThread(TcpClient* pSelf);

    // Event thread: libevent's callbacks, each given the client as context, and their work.
    static void readCallback(bufferevent* pBev, void* pContext);
    static void eventCallback(bufferevent* pBev, short nEvents, void* pContext);
    static void readCheckCallback(evutil_socket_t fd, short nEvents, void* pContext);
    static void heartbeatCallback(evutil_socket_t fd, short nEvents, void* pContext);
    bool runConnectionTurn();
    bool publishConnection(event_base* pBase, bufferevent* pBev);
    void runConnected(event_base* pBase, bufferevent* pBev, const struct evutil_addrinfo* pAddr);
    void releaseConnection(EventBasePtr pBase, BufferEventPtr pBev);
    void pauseBeforeReconnect();
    void onConnected();
    void onConnectionEnded(short nEvents);
    void dropConnection();
    void markClosed();
    void reportStatus(int nStatus);
    void runReadProcedure();
    void checkSilence();
    void armTimer(event* pTimer, long nMicros);
    void deleteTimers();
    void onFrameData() override;
    void onFrameMessage(Json::Value* pMessage, int nCmd) override;
    Json::Value* newMessageValue() override;
    void handOverPass();

    // Request thread (and the event thread's wake-ups).
    bool sendRequest(const TcpMsg* pMsg);
    void runRequests();
    void wakeDispatch();
    void wakeStatusTarget();

    // Main thread.
    bool deliverMessage(const TcpReceived& received);
    void addPending(TcpMsg* pMsg, const TcpMsgCallback& callback);
    void stopThreads();
    void cancelCheckers();
    void drainQueues();
    static std::int64_t nowMillis();

    TcpClientSettings m_settings;
    std::atomic<int> m_eStatus{STATUS_IDLE};
    TcpEventCB* m_pTcpStatusCB = nullptr;
    std::string m_strHost;
    int m_nPort = 0;
    TcpFrameReader m_reader;
    std::atomic<bool> m_bStop{false};
    TcpStatusTarget* m_pStatusTarget = nullptr;
    TcpDispatchTarget* m_pDispatchTarget = nullptr;

    // The connection's handles, owned by the event thread's turn; the mutex guards them
    // against the request thread and a stop.
    std::mutex m_eventMutex;
    event_base* m_pEventBase = nullptr;
    bufferevent* m_pEventBuf = nullptr;

    SyncQueue<TcpMsg*> m_requestQueue{32};
    TcpRequestBook m_book;
    TcpValuePool m_valuePool; // delivered messages, parsed into again by the event thread
    TcpMsgReceiver* m_pReceiver = nullptr;

    // Event thread only.
    EventPtr m_pReadCheckEvent; // armed only while bytes wait in the input
    EventPtr m_pHeartbeatEvent;
    bool m_bLive = false;                       // this turn's connection is up and not dropped
    std::vector<TcpReceived> m_vecPassMessages; // parsed by the current read pass
    int m_nUid = 0;
    std::atomic<std::int64_t> m_nLastReceivedMs{0};

    std::string m_strFrame;      // reused by the request thread for every frame
    std::string m_strSentMasked; // and for the log line of a request that holds a secret
    std::thread m_eventThread;
    std::thread m_requestThread;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCondition;
    // Set while a wake-up of the dispatch pass is on its way: messages that arrive meanwhile
    // ride on it instead of queueing one main-thread task each.
    std::atomic<bool> m_bDispatchWakePending{false};

    // Main thread only.
    engine::Scheduler* m_pScheduler = nullptr;
    std::shared_ptr<bool> m_pAlive; // queued main-thread work checks it
    std::set<MsgCheckerArg*> m_setCheckers;
    bool m_bDispatching = false;
    // Requests posted by callbacks during a pass join the pending list after it, so they never
    // match messages that arrived before they were sent.
    std::vector<std::pair<TcpMsg*, TcpMsgCallback>> m_vecPostedInPass;
};

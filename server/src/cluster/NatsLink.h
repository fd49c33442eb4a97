#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct event_base;
struct event;
struct __natsConnection;
struct __natsSubscription;
struct __natsMsg;

namespace server {

// One message from NATS, handed to the event loop.
struct NatsMessage {
    std::string strSubject;
    std::string strReply;
    std::string strData;
    bool bNoResponders = false; // the answer to a request that nobody subscribed to
};

// A connection to NATS whose messages reach the event loop's thread: the client library
// delivers them on its own thread, which queues them (under a lock) and wakes the loop once;
// the loop hands each to the handler in the order they came, a batch per pass of the loop, so
// that a flood of messages never holds back its timers. Publishing may be done from the
// loop. The base needs libevent's thread support (evthread_use_pthreads first).
class NatsLink {
public:
    using Handler = std::function<void(const NatsMessage&)>;
    using SubscriptionId = uint64_t;

    // Null (logged) when the server cannot be reached.
    static std::unique_ptr<NatsLink> connect(event_base* base, const std::string& url,
                                             const std::string& name, Handler handler);
    ~NatsLink();
    NatsLink(const NatsLink&) = delete;
    NatsLink& operator=(const NatsLink&) = delete;

    // Messages of subject (one member of queue gets each, when queue is given); 0 on failure.
    SubscriptionId subscribe(const std::string& subject, const std::string& queue = "");
    void unsubscribe(SubscriptionId id);
    // With reply, a request: nobody subscribed to subject answers there with bNoResponders.
    bool publish(const std::string& subject, const std::string& data,
                 const std::string& reply = "");
    // Waits until the server has seen everything published so far.
    bool flush(int timeoutMs);

private:
    NatsLink(event_base* base, Handler handler);
    static void onMessage(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* self);
    static void onWake(int, short, void* self);

    Handler m_handler;
    event* m_pWake = nullptr;
    __natsConnection* m_pConn = nullptr;
    std::map<SubscriptionId, __natsSubscription*> m_mapSubs;
    SubscriptionId m_nNextSub = 1;
    std::mutex m_mutex; // guards the two below, shared with the library's thread
    std::deque<NatsMessage> m_queued;
    bool m_bWakePending = false;
};

} // namespace server

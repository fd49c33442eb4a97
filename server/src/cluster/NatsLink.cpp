/*
 * Bridges the NATS client library's delivery thread to a libevent loop. Messages enter through
 * onMessage on the library's thread, are copied into a queue under the mutex, and leave through
 * onWake on the loop's thread, which calls the handler. The mutex covers just the queue and its
 * wake flag; the subscription map has no lock, so subscribing and unsubscribing belong to one
 * thread. The event base has to exist before the link and outlive it, since the wake event is
 * bound to it.
 */
#include "cluster/NatsLink.h"

#include "core/ServerLog.h"

#include <event2/event.h>
#include <nats/nats.h>

namespace server {
namespace {

// A connection that drops tries again for a while before it gives up; room traffic waits
// in the client's buffer meanwhile.
constexpr int kReconnectWaitMs = 250;
// 240 tries at least 250 ms apart make about a minute before the connection is given up for good.
constexpr int kMaxReconnects = 240;
// Messages handled per pass of the event loop before its other events get their turn.
constexpr size_t kBatch = 64;

} // namespace

// The event has no descriptor (-1) and is never added, so it fires only when event_active is
// called on it. event_new can return null, which connect checks.
NatsLink::NatsLink(event_base* base, Handler handler)
    : m_handler(std::move(handler)), m_pWake(event_new(base, -1, 0, onWake, this))
{
}

std::unique_ptr<NatsLink> NatsLink::connect(event_base* base, const std::string& url,
                                            const std::string& name, Handler handler)
{
    // Owned from the start, so each failure below returns through the destructor, which copes with
    // a missing connection or event.
    std::unique_ptr<NatsLink> link(new NatsLink(base, std::move(handler)));
    natsOptions* opts = nullptr;
    natsStatus s = natsOptions_Create(&opts);
    if (s == NATS_OK) s = natsOptions_SetURL(opts, url.c_str());
    if (s == NATS_OK) s = natsOptions_SetName(opts, name.c_str());
    // One delivery thread for every subscription: a worker subscribes once per room.
    if (s == NATS_OK) s = natsOptions_UseGlobalMessageDelivery(opts, true);
    if (s == NATS_OK) s = natsOptions_SetReconnectWait(opts, kReconnectWaitMs);
    if (s == NATS_OK) s = natsOptions_SetMaxReconnect(opts, kMaxReconnects);
    if (s == NATS_OK && link->m_pWake) s = natsConnection_Connect(&link->m_pConn, opts);
    // The connection keeps its own copy of the options, so they are freed on success and failure
    // alike.
    natsOptions_Destroy(opts);
    if (s != NATS_OK || !link->m_pWake) {
        SLOG_ERROR("cannot connect to NATS at %s: %s", url.c_str(), natsStatus_GetText(s));
        return nullptr;
    }
    return link;
}

// onMessage activates m_pWake from the library's thread, so the event is freed only after the
// subscriptions and the connection are closed.
NatsLink::~NatsLink()
{
    for (auto& [id, sub] : m_mapSubs) {
        natsSubscription_Unsubscribe(sub);
        natsSubscription_Destroy(sub);
    }
    if (m_pConn) {
        natsConnection_Close(m_pConn);
        natsConnection_Destroy(m_pConn);
    }
    if (m_pWake) event_free(m_pWake);
}

NatsLink::SubscriptionId NatsLink::subscribe(const std::string& subject, const std::string& queue)
{
    natsSubscription* sub = nullptr;
    natsStatus s = queue.empty()
        ? natsConnection_Subscribe(&sub, m_pConn, subject.c_str(), onMessage, this)
        : natsConnection_QueueSubscribe(&sub, m_pConn, subject.c_str(), queue.c_str(), onMessage,
                                        this);
    if (s != NATS_OK) {
        SLOG_ERROR("cannot subscribe to %s: %s", subject.c_str(), natsStatus_GetText(s));
        return 0;
    }
    // Nothing held back: a slow loop must not make the library drop room traffic.
    natsSubscription_SetPendingLimits(sub, -1, -1);
    // Ids start at 1, which leaves 0 free to mean failure.
    const SubscriptionId id = m_nNextSub++;
    m_mapSubs.emplace(id, sub);
    return id;
}

void NatsLink::unsubscribe(SubscriptionId id)
{
    // An unknown id, including the 0 of a failed subscribe, is ignored. Messages of the subject
    // already in m_queued still reach the handler afterwards.
    auto it = m_mapSubs.find(id);
    if (it == m_mapSubs.end()) return;
    natsSubscription_Unsubscribe(it->second);
    natsSubscription_Destroy(it->second);
    m_mapSubs.erase(it);
}

bool NatsLink::publish(const std::string& subject, const std::string& data,
                       const std::string& reply)
{
    natsStatus s = reply.empty()
        ? natsConnection_Publish(m_pConn, subject.c_str(), data.data(), int(data.size()))
        : natsConnection_PublishRequest(m_pConn, subject.c_str(), reply.c_str(), data.data(),
                                        int(data.size()));
    if (s != NATS_OK) SLOG_WARN("cannot publish to %s: %s", subject.c_str(), natsStatus_GetText(s));
    // True means that the client accepted the message, perhaps just into its buffer; flush is what
    // waits for the server.
    return s == NATS_OK;
}

bool NatsLink::flush(int timeoutMs)
{
    return natsConnection_FlushTimeout(m_pConn, timeoutMs) == NATS_OK;
}

void NatsLink::onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* self)
{
    NatsLink* link = static_cast<NatsLink*>(self);
    NatsMessage out;
    // Everything is copied out because the library's message is destroyed before the loop sees it.
    // The data is taken by length, so zero bytes in it survive.
    out.strSubject = natsMsg_GetSubject(msg);
    if (const char* reply = natsMsg_GetReply(msg)) out.strReply = reply;
    if (const char* data = natsMsg_GetData(msg))
        out.strData.assign(data, size_t(natsMsg_GetDataLength(msg)));
    out.bNoResponders = natsMsg_IsNoResponders(msg);
    natsMsg_Destroy(msg);
    bool bWake = false;
    {
        std::lock_guard<std::mutex> lock(link->m_mutex);
        link->m_queued.push_back(std::move(out));
        // Only the message that finds no wake pending activates the event: three arriving before
        // the loop turns cause one wake, and onWake finds all three.
        bWake = !link->m_bWakePending;
        link->m_bWakePending = true;
    }
    if (bWake) event_active(link->m_pWake, EV_READ, 0);
}

void NatsLink::onWake(int, short, void* self)
{
    NatsLink* link = static_cast<NatsLink*>(self);
    std::vector<NatsMessage> vecMessages;
    bool bMore = false;
    {
        std::lock_guard<std::mutex> lock(link->m_mutex);
        // With 150 messages queued, three passes take 64, 64 and 22.
        while (!link->m_queued.empty() && vecMessages.size() < kBatch) {
            vecMessages.push_back(std::move(link->m_queued.front()));
            link->m_queued.pop_front();
        }
        bMore = !link->m_queued.empty();
        // Stays true while messages remain, because this method then wakes itself and onMessage
        // need not.
        link->m_bWakePending = bMore;
    }
    // The rest comes on the next pass, after the timers that are due.
    if (bMore) event_active(link->m_pWake, EV_READ, 0);
    // Runs without the lock, so a slow handler does not block the library's thread in onMessage.
    for (const NatsMessage& msg : vecMessages) link->m_handler(msg);
}

} // namespace server

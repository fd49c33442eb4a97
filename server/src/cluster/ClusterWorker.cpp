/*
 * Runs rooms on one worker: messages from NATS become events of a room, and afterEvent() saves the
 * room in Redis before the frames that sendTo() gathered are published. A room must be in
 * m_mapOwned, with its subscription, before the shard runs it, since saving, charging and ending
 * look it up there. The lease in Redis decides who owns a room: losing it drops the room here
 * without touching its saved state, from which another worker continues. Timers on the same loop
 * renew the leases and close idle rooms.
 */
#include "cluster/ClusterWorker.h"

#include "cluster/ClusterLease.h"
#include "cluster/ClusterNames.h"
#include "cluster/ClusterWire.h"
#include "cluster/RedisLink.h"
#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "core/TokenBucket.h"
#include "game/LobbyRules.h"
#include "game/RoomMessages.h"
#include "game/Seat.h"
#include "store/RankStore.h"
#include "store/UserStore.h"

#include <algorithm>
#include <event2/event.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace server {
namespace {

constexpr int kFirstRoomId = 100000, kLastRoomId = 999999;
// After this many taken numbers the creation is refused instead of holding up the loop any longer.
constexpr int kNumberTries = 64;
// A missed end is kept this long for a player who does not come back.
constexpr int kMissedEndKeepS = 7 * 24 * 3600;

// A timeval wants its microseconds below a million, hence the split: 500 ms gives {0, 500000} and
// 60000 ms gives {60, 0}.
timeval every(int ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

// The result becomes Owned::vecUids after a takeover, so bots get no gateway lookup and have no
// seat key to free.
std::vector<int> humansOf(Room& room)
{
    std::vector<int> vecUids;
    for (int i = 0; i < 3; ++i)
        if (!room.seat(i).empty() && !room.seat(i).bBot) vecUids.push_back(room.seat(i).nUid);
    return vecUids;
}

} // namespace

// Leases are compared by this id, so two workers must not share one; the random part keeps apart
// those with equal process numbers, as on two machines. The callback given to m_events is set
// before m_shard exists, so no event may run until construction is done.
ClusterWorker::ClusterWorker(event_base* base, const ServerOptions& options,
                             const ServerSettings& settings, Stores stores)
    : m_options(options), m_settings(settings), m_users(stores.users), m_ranks(stores.ranks),
      m_strId("w" + std::to_string(getpid()) + "-" + RandomToken::hex(3)), m_rng(options.nSeed),
      m_timers(base), m_events(m_timers, [this](int roomId) { afterEvent(roomId); }),
      m_shard(*this, m_events)
{
}

ClusterWorker::~ClusterWorker()
{
    m_pNats.reset();
    // A worker stopped on purpose (an upgrade) hands its rooms on at once: their states are
    // saved, and without a lease the gateways have them taken over within their next check.
    std::vector<RedisLink::Command> vecReleases;
    // The script deletes a lease only while it still holds this worker's id, so a room already
    // taken over elsewhere keeps its new owner.
    for (const auto& [roomId, owned] : m_mapOwned)
        vecReleases.push_back(RedisLink::scriptCommand(
            ClusterNames::kDeleteIfScript, {ClusterNames::leaseKey(roomId)}, {m_strId}));
    if (m_pRedis && !vecReleases.empty()) m_pRedis->pipeline(vecReleases);
    // Either is null when start() failed before creating it.
    for (event* e : {m_pRenew, m_pIdleSweep})
        if (e) event_free(e);
}

std::unique_ptr<ClusterWorker> ClusterWorker::create(event_base* base, const ServerOptions& options,
                                                     const ServerSettings& settings, Stores stores)
{
    std::unique_ptr<ClusterWorker> worker(new ClusterWorker(base, options, settings, stores));
    if (!worker->start(base, options)) return nullptr;
    return worker;
}

bool ClusterWorker::start(event_base* base, const ServerOptions& options)
{
    // Redis and the keeper come before NATS, because the message handler uses both as soon as a
    // request arrives.
    m_pRedis = RedisLink::connect(options.strRedis);
    if (!m_pRedis) return false;
    m_pKeeper = std::make_unique<RoomKeeper>(*m_pRedis, m_strId);
    m_pNats = NatsLink::connect(base, options.strNats, "tessaly worker " + m_strId,
                                [this](const NatsMessage& msg) { onMessage(msg); });
    if (!m_pNats || !m_pNats->subscribe(ClusterNames::kCreateSubject, ClusterNames::kWorkers) ||
        !m_pNats->subscribe(ClusterNames::kAdoptSubject, ClusterNames::kWorkers) ||
        !m_pNats->flush(2000))
        return false;
    m_pRenew = event_new(base, -1, EV_PERSIST, onRenew, this);
    // Before everything else a busy loop has to do: a lease lost to a backlog moves the room.
    event_priority_set(m_pRenew, 0);
    const timeval renew = every(ClusterLease::kRenewEveryMs);
    event_add(m_pRenew, &renew);
    // Idle rooms are looked for a few times within their limit, at least once a minute.
    m_pIdleSweep = event_new(base, -1, EV_PERSIST, onIdleSweep, this);
    // A quarter of the limit, held between 1 and 60 seconds: a limit of 100 s gives a sweep every
    // 25 s, 600 s one every 60 s, and 2 s one every second.
    const timeval sweep = every(1000 * std::max(1, std::min(60, m_settings.nRoomIdleCloseS / 4)));
    event_add(m_pIdleSweep, &sweep);
    return true;
}

void ClusterWorker::onMessage(const NatsMessage& msg)
{
    if (msg.bNoResponders) return;
    Json::Value req;
    if (!JsonText::parseObject(msg.strData, req)) {
        SLOG_WARN("worker %s: a message on %s that is not a JSON object ignored", m_strId.c_str(),
                  msg.strSubject.c_str());
        return;
    }
    // roomSubject(0) is "tessaly.room.0" and its first 13 characters are the prefix, so the 13 has
    // to follow any change of that spelling.
    static const std::string kRoomPrefix = ClusterNames::roomSubject(0).substr(0, 13);
    if (msg.strSubject == ClusterNames::kCreateSubject)
        onCreate(req);
    else if (msg.strSubject == ClusterNames::kAdoptSubject)
        onAdopt(JsonText::intOr(req["roomid"], 0));
    else if (msg.strSubject.rfind(kRoomPrefix, 0) == 0)
        onRoomMessage(atoi(msg.strSubject.c_str() + kRoomPrefix.size()), req);
}

// Goes straight to the gateway that asked, not through sendTo(): the player need not be in
// m_mapGateway yet, and there is no room state to save first.
void ClusterWorker::refuse(const std::string& gateway, int uid, int roomId, const std::string& text)
{
    SLOG_WARN("uid %d refused (room %d): %s", uid, roomId, text.c_str());
    const Json::Value msg = RoomMessages::refused(roomId, text);
    m_pNats->publish(ClusterNames::gatewaySubject(gateway),
                     ClusterWire::toGateway(ClusterWire::kFrame, uid, OutMessage(msg).frame()));
}

// Draws at random and lets Redis decide, since other workers draw from the same range. A taken
// number leads to another draw, while a Redis error ends the search at once.
int ClusterWorker::claimNumber()
{
    std::uniform_int_distribution<int> digits(kFirstRoomId, kLastRoomId);
    for (int i = 0; i < kNumberTries; ++i) {
        const int id = digits(m_rng);
        // Saves a round trip for a number already known to be taken.
        if (m_mapOwned.count(id)) continue;
        const RedisReply reply = m_pRedis->script(
            ClusterNames::kClaimScript, {ClusterNames::stateKey(id), ClusterNames::leaseKey(id)},
            {m_strId, std::to_string(ClusterLease::kLeaseMs)});
        if (reply.bError) return 0;
        if (reply.nInteger == 1) return id;
    }
    return 0;
}

// The order matters: the rules are checked before a number is taken, and the room is owned and the
// player's gateway noted before the creating event runs, because that event's save and replies
// need both.
void ClusterWorker::onCreate(const Json::Value& req)
{
    const std::string gateway = req["gw"].isString() ? req["gw"].asString() : "";
    const std::optional<Seat> seat = Seat::restore(req["seat"]);
    if (!seat || seat->nUid <= 0 || gateway.empty()) return;
    const Seat& who = *seat;
    const int board = JsonText::intOr(req["board_choose"], 0);
    const int gameType = JsonText::intOr(req["game_type"], 0);
    // The tickets are passed as a function, so the store is asked only if createRefusal() calls
    // it.
    const std::string why =
        LobbyRules::createRefusal(m_settings, board, gameType, [&] { return ticketsOf(who.nUid); });
    if (!why.empty()) return refuse(gateway, who.nUid, 0, why);
    const int roomId = claimNumber();
    if (roomId == 0) return refuse(gateway, who.nUid, 0, LobbyRules::kNoNumberFree);
    Room::Config cfg = LobbyRules::config(m_options, who.nUid, board, gameType,
                                          m_settings.ticketsFor(board), m_rng());
    cfg.nRoomId = roomId;
    // Names this one life of the room. Room numbers are drawn again after a room ends, and the
    // worker's id and the time keep the charge keys of two rooms with the same number apart. It is
    // saved with the room, so a takeover goes on with the same name.
    const std::string instance =
        std::to_string(roomId) + "." + m_strId + "." + std::to_string(TokenBucket::nowMs());
    if (!own(roomId, instance)) return refuse(gateway, who.nUid, 0, LobbyRules::kNoNumberFree);
    SLOG_INFO("uid %d creates room %d (%d rounds, game type %d) on worker %s", who.nUid, roomId,
              board, gameType, m_strId.c_str());
    m_pRedis->run({"SET", ClusterNames::seatKey(who.nUid), std::to_string(roomId)});
    m_mapOwned[roomId].vecUids.push_back(who.nUid);
    noteGateway(who.nUid, gateway, true);
    m_events.run(roomId, [&] { m_shard.create(cfg, who); });
}

// Several gateways may ask for the same room, but its lease goes to one worker. The takeover runs
// as an event of the room, so that the snapshots it sends go out through afterEvent(), after a
// save.
void ClusterWorker::onAdopt(int roomId)
{
    if (roomId == 0 || m_mapOwned.count(roomId)) return;
    m_events.run(roomId, [&] {
        std::string instance;
        std::unique_ptr<Room> room = m_pKeeper->adopt(roomId, *this, m_events, instance);
        if (!room || !own(roomId, instance)) return;
        const std::vector<int> vecUids = humansOf(*room);
        m_mapOwned[roomId].vecUids = vecUids;
        for (int uid : vecUids) {
            // This worker may not have heard from these players yet, so their gateways come from
            // Redis; without them isOnline() would be false and no snapshot would be sent.
            const RedisReply gateway = m_pRedis->run({"GET", ClusterNames::gatewayKey(uid)});
            if (!gateway.bNil && !gateway.bError) noteGateway(uid, gateway.strText, true);
        }
        // Taken before the move, which leaves room empty.
        Room* pRoom = room.get();
        m_shard.adopt(std::move(room));
        SLOG_INFO("worker %s took room %d over", m_strId.c_str(), roomId);
        for (int uid : vecUids)
            if (isOnline(uid)) pRoom->sendSnapshot(uid);
    });
}

void ClusterWorker::onRoomMessage(int roomId, const Json::Value& req)
{
    auto owned = m_mapOwned.find(roomId);
    // A message that still arrives after the room was let go or closed is dropped.
    if (owned == m_mapOwned.end()) return;
    const std::string op = req["op"].isString() ? req["op"].asString() : "";
    const std::string gateway = req["gw"].isString() ? req["gw"].asString() : "";
    const int uid = JsonText::intOr(req["uid"], 0);
    if (op == "enter") {
        const std::optional<Seat> seat = Seat::restore(req["seat"]);
        if (!seat || seat->nUid <= 0 || gateway.empty()) return;
        const Seat& who = *seat;
        // Noted before the event, so that whatever the shard tells him about his entry can reach
        // him.
        noteGateway(who.nUid, gateway, true);
        m_events.run(roomId, [&] {
            // The seat is written down only once the shard has accepted him; otherwise his seat
            // key would lead to a room he is not in.
            if (!m_shard.enter(who, roomId)) return;
            m_pRedis->run({"SET", ClusterNames::seatKey(who.nUid), std::to_string(roomId)});
            owned->second.vecUids.push_back(who.nUid);
        });
        return;
    }
    if (uid == 0 || gateway.empty()) return;
    if (op == "presence") {
        noteGateway(uid, gateway, req["online"].asBool());
        m_events.run(roomId, [&] { m_shard.onlineChanged(uid, roomId); });
        return;
    }
    // Any other request shows that he is connected through this gateway, even if no presence
    // message came first.
    noteGateway(uid, gateway, true);
    if (op == "snapshot")
        m_events.run(roomId, [&] { m_shard.snapshot(uid, roomId); });
    else if (op == "request")
        m_events.run(roomId, [&] { m_shard.request(uid, roomId, req["msg"]); });
}

// The caller must hold the room's lease already. The new entry has no players; the caller fills in
// vecUids.
bool ClusterWorker::own(int roomId, std::string instance)
{
    const NatsLink::SubscriptionId sub = m_pNats->subscribe(ClusterNames::roomSubject(roomId));
    // No wait for the server: it takes this connection's subscription before anything it
    // publishes later, so no player hears of the room before the room hears him.
    if (sub == 0) return false;
    m_mapOwned[roomId] = Owned{sub, std::move(instance), {}};
    return true;
}

// Follows a failed save or renewal. Nothing is written to Redis, where the state and the lease may
// already be another worker's.
void ClusterWorker::letGo(int roomId)
{
    auto it = m_mapOwned.find(roomId);
    if (it == m_mapOwned.end()) return;
    SLOG_WARN("worker %s lost the lease of room %d: it runs elsewhere now", m_strId.c_str(),
              roomId);
    forget(it);
    m_shard.release(roomId);
}

// The iterator is dead after this, so whatever is needed from the entry, such as vecUids, must be
// read before.
void ClusterWorker::forget(std::map<int, Owned>::iterator owned)
{
    m_pNats->unsubscribe(owned->second.nSub);
    for (int uid : owned->second.vecUids) m_mapGateway.erase(uid);
    m_mapOwned.erase(owned);
}

// The effects of a room's event leave this worker here: skip if nothing happened, save, then
// publish. When the event ended the room, onRoomEnded() has already dropped its entry, so no save
// brings the state back and the closing messages still go out.
void ClusterWorker::afterEvent(int roomId)
{
    auto owned = m_mapOwned.find(roomId);
    Room* room = m_shard.find(roomId);
    // An event that told nobody anything and touched no timer changed nothing worth a save (a
    // repeated ready, a stale pass): clients repeat some requests many times a second.
    const bool bSpoke = std::exchange(m_bSpoke, false);
    if (!bSpoke && !m_events.timersChanged()) return;
    // The state is in Redis before anyone hears of the event, so that a takeover never goes
    // back behind what a player saw. A lease lost meanwhile (this loop stalled) means another
    // worker runs the room from its last saved state: this event never happened.
    if (room && owned != m_mapOwned.end() &&
        !m_pKeeper->save(roomId, owned->second.strInstance, *room)) {
        m_vecOutgoing.clear();
        letGo(roomId);
        return;
    }
    publishOutgoing();
}

void ClusterWorker::publishOutgoing()
{
    for (const auto& [subject, data] : m_vecOutgoing) m_pNats->publish(subject, data);
    m_vecOutgoing.clear();
}

// Answers from this worker's memory alone; an empty string means that no connection is known.
std::string ClusterWorker::gatewayOf(int uid)
{
    auto it = m_mapGateway.find(uid);
    return it == m_mapGateway.end() ? std::string() : it->second;
}

// Going offline counts only from the gateway noted last. When a player moves from gateway A to B
// and A's offline message comes after B's online one, the entry says B and stays.
void ClusterWorker::noteGateway(int uid, const std::string& gateway, bool online)
{
    if (online)
        m_mapGateway[uid] = gateway;
    else if (gatewayOf(uid) == gateway)
        m_mapGateway.erase(uid);
}

void ClusterWorker::sendTo(int uid, const OutMessage& msg)
{
    m_bSpoke = true; // also to a player who is away: the room said something
    const std::string gateway = gatewayOf(uid);
    if (gateway.empty()) return;
    const std::string subject = ClusterNames::gatewaySubject(gateway);
    const std::string record = ClusterWire::toGateway(ClusterWire::kFrame, uid, msg.frame());
    // Outside an event no afterEvent() follows that would publish the record, so it goes out now.
    if (m_events.current() == 0) {
        m_pNats->publish(subject, record);
        return;
    }
    // One message per gateway and event, its frames in the order the room sent them.
    auto it = std::find_if(m_vecOutgoing.begin(), m_vecOutgoing.end(),
                           [&](const auto& out) { return out.first == subject; });
    if (it == m_vecOutgoing.end())
        m_vecOutgoing.emplace_back(subject, record);
    else
        it->second += record;
}

int ClusterWorker::ticketsOf(int uid)
{
    UserRecord user;
    // An unknown user counts as having no tickets.
    return m_users.find(uid, user) ? user.nRoomTicket : 0;
}

bool ClusterWorker::chargeTickets(int uid, int n, const std::string& reason)
{
    // Keyed by the room's instance: a room taken over after its charge but before its state
    // was saved charges again, and the key makes that second charge nothing.
    auto owned = m_mapOwned.find(m_events.current());
    // The room to charge for is the one whose event is running, so a call outside an owned room's
    // event fails.
    if (owned == m_mapOwned.end()) return false;
    const std::string key =
        "room:" + owned->second.strInstance + ":" + std::to_string(n) + ":" + std::to_string(uid);
    const UserStore::Charge charge = m_users.chargeOnce(uid, n, reason, key);
    // AlreadyCharged counts as paid, so a room that repeats its charge after a takeover plays on.
    return charge == UserStore::Charge::Charged || charge == UserStore::Charge::AlreadyCharged;
}

void ClusterWorker::onRoomEnded(int roomId)
{
    const RoomEnd end = m_shard.takeEnded(roomId);
    auto owned = m_mapOwned.find(roomId);
    if (owned == m_mapOwned.end()) return;
    // State and lease go only while the lease is still ours, and each seat key only while it names
    // this room, since the player may have sat down in another one by now.
    std::vector<RedisLink::Command> vecCommands{RedisLink::scriptCommand(
        ClusterNames::kEndScript, {ClusterNames::stateKey(roomId), ClusterNames::leaseKey(roomId)},
        {m_strId})};
    for (int uid : owned->second.vecUids)
        vecCommands.push_back(RedisLink::scriptCommand(
            ClusterNames::kDeleteIfScript, {ClusterNames::seatKey(uid)}, {std::to_string(roomId)}));
    Json::Value missed;
    missed["roomid"] = roomId;
    missed["messages"] = Json::arrayValue;
    for (const Json::Value& msg : end.vecMessages) missed["messages"].append(msg);
    // Players absent at the end have its messages stored for a gateway's sendMissedEnd() to
    // deliver.
    for (int uid : end.vecAbsent)
        vecCommands.push_back({"SET", ClusterNames::missedKey(uid), JsonText::compact(missed), "EX",
                               std::to_string(kMissedEndKeepS)});
    m_pRedis->pipeline(vecCommands);
    // Comes after the commands are built, because they read the players from this entry.
    forget(owned);
    SLOG_INFO("room %d closed; %zu rooms on worker %s", roomId, m_mapOwned.size(), m_strId.c_str());
}

void ClusterWorker::onSeatTotal(int uid, int points)
{
    // A failed write is logged and goes no further: the room does not depend on the leaderboard.
    if (!m_ranks.record(uid, points, time(nullptr)))
        SLOG_WARN("could not keep uid %d's room total %d for the leaderboard", uid, points);
}

void ClusterWorker::renewLeases()
{
    const int64_t now = TokenBucket::nowMs();
    // Half a lease is 1000 ms, twice the normal interval: a gap of 1300 ms is logged as 800 ms
    // late. The first run has no earlier time to compare with.
    if (m_nLastRenewMs != 0 && now - m_nLastRenewMs > ClusterLease::kLeaseMs / 2)
        SLOG_WARN("worker %s: leases renewed %d ms late (the loop stalled)", m_strId.c_str(),
                  int(now - m_nLastRenewMs - ClusterLease::kRenewEveryMs));
    m_nLastRenewMs = now;
    // The numbers are copied out because letGo() erases from m_mapOwned; reply i belongs to room i
    // of this list.
    std::vector<int> vecRooms;
    std::vector<RedisLink::Command> vecCommands;
    for (const auto& [roomId, owned] : m_mapOwned) {
        vecRooms.push_back(roomId);
        vecCommands.push_back(
            RedisLink::scriptCommand(ClusterNames::kRenewScript, {ClusterNames::leaseKey(roomId)},
                                     {m_strId, std::to_string(ClusterLease::kLeaseMs)}));
    }
    if (vecCommands.empty()) return;
    // An error does not tell who owns the room, so the room is kept until a later renewal answers.
    // A plain 0 means that the lease has lapsed or is another worker's, and the room is let go.
    const std::vector<RedisReply> vecReplies = m_pRedis->pipeline(vecCommands);
    for (size_t i = 0; i < vecRooms.size(); ++i)
        if (!vecReplies[i].bError && vecReplies[i].nInteger != 1) letGo(vecRooms[i]);
}

void ClusterWorker::onRenew(int, short, void* self)
{
    static_cast<ClusterWorker*>(self)->renewLeases();
}

void ClusterWorker::onIdleSweep(int, short, void* self)
{
    ClusterWorker* worker = static_cast<ClusterWorker*>(self);
    // The cast comes before the multiplication, so that the milliseconds are computed in 64 bits.
    worker->m_shard.closeIdle(TokenBucket::nowMs(),
                              int64_t(worker->m_settings.nRoomIdleCloseS) * 1000);
}

} // namespace server

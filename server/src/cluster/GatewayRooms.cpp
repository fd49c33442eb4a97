/*
 * Stands between the connections of one gateway and the rooms on the workers: requests go out as
 * JSON on a room's subject, and the records that come back are handed to m_pServer. Which room a
 * user sits in and whether it is open is asked of Redis each time. A lost worker shows in two
 * ways, as a no-responders notice for a request or as a lapsed lease found by the periodic check;
 * both lead to adopt(), which asks the workers to take the room over.
 */
#include "cluster/GatewayRooms.h"

#include "cluster/ClusterLease.h"
#include "cluster/ClusterNames.h"
#include "cluster/ClusterWire.h"
#include "cluster/RedisLink.h"
#include "core/JsonText.h"
#include "core/RandomToken.h"
#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/TokenBucket.h"
#include "game/GameServer.h"
#include "game/LobbyRules.h"
#include "game/RoomMessages.h"

#include <event2/event.h>
#include <unistd.h>

namespace server {
namespace {

const char* const kNoWorker = "服务器繁忙，请稍后再试";
// The lease check comes every 250 ms, so a room without a worker would otherwise be asked for four
// times a second.
constexpr int64_t kAdoptAgainMs = 1000;
// onMessage() skips four characters to reach the number, so both markers must keep that length.
const char* const kNoRoomReply = ".nr.";
const char* const kNoCreateReply = ".nc.";

} // namespace

GatewayRooms::GatewayRooms() : m_strId("g" + std::to_string(getpid()) + "-" + RandomToken::hex(3))
{
}

GatewayRooms::~GatewayRooms()
{
    m_pNats.reset();
    if (m_pCheck) event_free(m_pCheck);
}

std::unique_ptr<GatewayRooms> GatewayRooms::create(event_base* base, const ServerOptions& options)
{
    std::unique_ptr<GatewayRooms> rooms(new GatewayRooms());
    if (!rooms->start(base, options)) return nullptr;
    return rooms;
}

bool GatewayRooms::start(event_base* base, const ServerOptions& options)
{
    m_pRedis = RedisLink::connect(options.strRedis);
    if (!m_pRedis) return false;
    m_pNats = NatsLink::connect(base, options.strNats, "tessaly gateway " + m_strId,
                                [this](const NatsMessage& msg) { onMessage(msg); });
    const std::string subject = ClusterNames::gatewaySubject(m_strId);
    // The second subscription catches the no-responders notices, which NATS sends to the reply
    // subjects below this gateway's own.
    if (!m_pNats || !m_pNats->subscribe(subject) || !m_pNats->subscribe(subject + ".>") ||
        !m_pNats->flush(2000))
        return false;
    m_pCheck = event_new(base, -1, EV_PERSIST, onCheck, this);
    // The whole interval is given in microseconds, which must stay below a million: 250 ms is
    // 250000.
    const timeval every{0, ClusterLease::kGatewayCheckMs * 1000};
    event_add(m_pCheck, &every);
    SLOG_INFO("gateway %s: rooms over NATS %s and Redis %s", m_strId.c_str(),
              options.strNats.c_str(), options.strRedis.c_str());
    return true;
}

void GatewayRooms::onMessage(const NatsMessage& msg)
{
    const std::string subject = ClusterNames::gatewaySubject(m_strId);
    // A notice arrives on the reply subject that toRoom() or create() gave. For room 123456 the
    // rest is ".nr.123456", which leads to a takeover; after ".nc." comes the uid of the player
    // whose creation no worker heard.
    if (msg.bNoResponders) {
        const std::string rest =
            msg.strSubject.substr(std::min(subject.size(), msg.strSubject.size()));
        if (rest.rfind(kNoRoomReply, 0) == 0) adopt(atoi(rest.c_str() + 4));
        if (rest.rfind(kNoCreateReply, 0) == 0) refuse(atoi(rest.c_str() + 4), 0, kNoWorker);
        return;
    }
    if (msg.strSubject != subject || !m_pServer) return;
    for (const ClusterWire::Record& record : ClusterWire::fromGateway(msg.strData)) {
        if (record.cKind == ClusterWire::kFrame) m_pServer->sendFrame(record.nUid, record.strBody);
        if (record.cKind == ClusterWire::kTakenOver) m_pServer->takenOver(record.nUid);
    }
}

// The routing fields are set last, so they win over fields of the same name in body. A message
// nobody hears is not kept: the notice starts a takeover, after which the new worker sends the
// connected players a snapshot.
void GatewayRooms::toRoom(int roomId, int uid, const char* op, Json::Value body)
{
    body["op"] = op;
    body["uid"] = uid;
    body["gw"] = m_strId;
    body["roomid"] = roomId;
    m_pNats->publish(ClusterNames::roomSubject(roomId), JsonText::compact(body),
                     ClusterNames::gatewaySubject(m_strId) + kNoRoomReply + std::to_string(roomId));
}

void GatewayRooms::refuse(int uid, int roomId, const std::string& text)
{
    SLOG_WARN("uid %d refused (room %d): %s", uid, roomId, text.c_str());
    if (m_pServer) m_pServer->sendTo(uid, OutMessage(RoomMessages::refused(roomId, text)));
}

void GatewayRooms::create(const Seat& who, int boardChoose, int gameType)
{
    // Room 0 matches no stored end, so this sends nothing and discards what is left of an earlier
    // room.
    sendMissedEnd(who.nUid, 0);
    // A player who is still seated is shown his room again instead of getting a second one.
    if (const int current = roomOf(who.nUid)) return toRoom(current, who.nUid, "snapshot");
    Json::Value req;
    req["op"] = "create";
    req["gw"] = m_strId;
    req["seat"] = who.save();
    req["board_choose"] = boardChoose;
    req["game_type"] = gameType;
    m_pNats->publish(ClusterNames::kCreateSubject, JsonText::compact(req),
                     ClusterNames::gatewaySubject(m_strId) + kNoCreateReply +
                         std::to_string(who.nUid));
}

void GatewayRooms::enter(const Seat& who, int roomId)
{
    // The end he missed is the whole answer: that room has closed, so the checks below would
    // refuse him.
    if (sendMissedEnd(who.nUid, roomId)) return;
    const int current = roomOf(who.nUid);
    if (current == roomId && current != 0) return toRoom(current, who.nUid, "snapshot");
    if (current != 0) return refuse(who.nUid, roomId, LobbyRules::seatedElsewhere(current));
    if (!isOpen(roomId)) return refuse(who.nUid, roomId, LobbyRules::kNoSuchRoom);
    Json::Value body;
    body["seat"] = who.save();
    toRoom(roomId, who.nUid, "enter", body);
}

// A seat in a room that has closed reads as 0, and so does a Redis error.
int GatewayRooms::roomOf(int uid) const
{
    const RedisReply reply = m_pRedis->script(
        ClusterNames::kSeatScript, {ClusterNames::seatKey(uid)}, {ClusterNames::stateKeyPrefix()});
    return reply.bNil || reply.bError ? 0 : atoi(reply.strText.c_str());
}

// Leaves the stored end in place, unlike sendMissedEnd().
int GatewayRooms::missedEndOf(int uid) const
{
    const RedisReply reply = m_pRedis->run({"GET", ClusterNames::missedKey(uid)});
    Json::Value missed;
    if (reply.bNil || reply.bError || !JsonText::parseObject(reply.strText, missed)) return 0;
    return JsonText::intOr(missed["roomid"], 0);
}

// GETDEL removes the record whatever room it is for, so an end is sent at most once, and one for a
// room other than roomId is dropped.
bool GatewayRooms::sendMissedEnd(int uid, int roomId)
{
    const RedisReply reply = m_pRedis->run({"GETDEL", ClusterNames::missedKey(uid)});
    Json::Value missed;
    if (reply.bNil || reply.bError || !JsonText::parseObject(reply.strText, missed)) return false;
    if (JsonText::intOr(missed["roomid"], 0) != roomId || roomId == 0) return false;
    for (const Json::Value& msg : missed["messages"]) m_pServer->sendTo(uid, OutMessage(msg));
    return true;
}

// Also true while the room waits for a new worker, since its state outlives the lease.
bool GatewayRooms::isOpen(int roomId) const
{
    const RedisReply reply = m_pRedis->run({"EXISTS", ClusterNames::stateKey(roomId)});
    return !reply.bError && reply.nInteger == 1;
}

// The client's message is nested under "msg", which keeps its fields apart from those toRoom()
// adds.
void GatewayRooms::request(int uid, int roomId, Json::Value msg)
{
    Json::Value body;
    body["msg"] = msg;
    toRoom(roomId, uid, "request", body);
}

void GatewayRooms::onlineChanged(int uid, bool online)
{
    const std::string key = ClusterNames::gatewayKey(uid);
    if (online) {
        m_setOnline.insert(uid);
        // SET with GET returns the old value in the same step, so of two gateways that connect the
        // same user at once the later one sees the earlier.
        const RedisReply previous = m_pRedis->run({"SET", key, m_strId, "GET"});
        // A connection of his on another gateway is told and closed there.
        if (!previous.bNil && !previous.bError && previous.strText != m_strId)
            m_pNats->publish(ClusterNames::gatewaySubject(previous.strText),
                             ClusterWire::toGateway(ClusterWire::kTakenOver, uid));
    } else {
        m_setOnline.erase(uid);
        // Deletes the entry only while it names this gateway; a user who has already connected
        // elsewhere keeps the new one.
        m_pRedis->script(ClusterNames::kDeleteIfScript, {key}, {m_strId});
    }
    // Comes after the change in Redis, so that a worker taking the room over meanwhile reads the
    // current gateway there.
    if (const int roomId = roomOf(uid)) {
        Json::Value body;
        body["online"] = online;
        toRoom(roomId, uid, "presence", body);
    }
}

void GatewayRooms::adopt(int roomId)
{
    if (roomId == 0) return;
    const int64_t now = TokenBucket::nowMs();
    auto asked = m_mapAdoptAsked.find(roomId);
    if (asked != m_mapAdoptAsked.end() && now - asked->second < kAdoptAgainMs) return;
    m_mapAdoptAsked[roomId] = now;
    SLOG_INFO("gateway %s: room %d has no worker; asking for one to take it over", m_strId.c_str(),
              roomId);
    Json::Value req;
    req["roomid"] = roomId;
    // Sent without a reply subject, so a request that no worker hears brings no notice;
    // checkLeases() asks again while a player of the room is connected here.
    m_pNats->publish(ClusterNames::kAdoptSubject, JsonText::compact(req));
}

void GatewayRooms::checkLeases()
{
    std::vector<RedisLink::Command> vecSeats;
    for (int uid : m_setOnline) vecSeats.push_back({"GET", ClusterNames::seatKey(uid)});
    // A set, so that three players of one room cost one pair of lookups.
    std::set<int> setRooms;
    for (const RedisReply& seat : m_pRedis->pipeline(vecSeats))
        if (!seat.bNil && !seat.bError) setRooms.insert(atoi(seat.strText.c_str()));
    std::vector<RedisLink::Command> vecChecks;
    for (int roomId : setRooms) {
        vecChecks.push_back({"EXISTS", ClusterNames::leaseKey(roomId)});
        vecChecks.push_back({"EXISTS", ClusterNames::stateKey(roomId)});
    }
    const std::vector<RedisReply> vecReplies = m_pRedis->pipeline(vecChecks);
    size_t i = 0;
    for (int roomId : setRooms) {
        // Each room has two replies in the order asked, lease then state: the second room's are at
        // 2 and 3. No lease but a state means that the worker is gone; neither means that the room
        // has ended.
        const bool bLease = vecReplies[i].nInteger == 1, bState = vecReplies[i + 1].nInteger == 1;
        if (!vecReplies[i].bError && !bLease && bState) adopt(roomId);
        i += 2;
    }
    // Requests older than ten seconds no longer hold anything back and are dropped, so the map
    // does not grow with every room ever asked for.
    for (auto it = m_mapAdoptAsked.begin(); it != m_mapAdoptAsked.end();)
        it = TokenBucket::nowMs() - it->second > 10 * kAdoptAgainMs ? m_mapAdoptAsked.erase(it)
                                                                    : std::next(it);
}

void GatewayRooms::onCheck(int, short, void* self)
{
    static_cast<GatewayRooms*>(self)->checkLeases();
}

} // namespace server

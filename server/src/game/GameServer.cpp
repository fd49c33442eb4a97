/*
 * Ties TCP clients to users and passes their requests to the rooms. accept() stores a connection,
 * onConnectionMessage() answers heartbeats and probes itself, and lobby requests go through
 * admit(), which binds the connection to a uid; room requests need that binding. m_mapByUid is the
 * shared centre: it decides whose requests count and where the rooms' frames go, so a change to it
 * is paired with m_front.onlineChanged(). Requests reach the rooms through m_front, whether these
 * run here, on room loops or behind a given front.
 */
#include "game/GameServer.h"

#include "core/ConnectionGate.h"
#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "core/SocketAddress.h"
#include "core/TokenBucket.h"
#include "game/RoomMessages.h"
#include "store/RankStore.h"
#include "store/SessionStore.h"
#include "store/UserStore.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <event2/event.h>
#include <sys/resource.h>

namespace server {
namespace {

const char* const kBadKey = "登录已失效，请重新登录";
const char* const kTakenOver = "您的账号已在其他地方登录";
const char* const kTooManyGuesses = "房间号错误次数过多，请稍后再试";

// A room loop holds a few descriptors (its event base's, its database connection's); the loops
// may take an eighth of what the process may open, the rest is for connections and files.
constexpr int kDescriptorsPerLoop = 8;

// A wish of one loop, an unreadable limit or no limit leaves the wish as it is. Otherwise the soft
// limit is divided by 8 and then by kDescriptorsPerLoop: 1024 descriptors give 1024 / 8 / 8 = 16
// loops, so 32 wanted become 16. At least one loop is left.
int loopsThatFit(int wanted)
{
    rlimit limit{};
    if (wanted <= 1 || getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const int fitting = std::max<int>(1, int(limit.rlim_cur / 8 / kDescriptorsPerLoop));
    if (fitting >= wanted) return wanted;
    SLOG_WARN("%d room loops instead of %d: the process may open only %d descriptors", fitting,
              wanted, int(limit.rlim_cur));
    return fitting;
}

// These requests bring a session key and can bind a connection; room requests rely on an existing
// binding.
bool isLobbyRequest(int cmd)
{
    return cmd == TcpCmd::REQ_CHECK_IN || cmd == TcpCmd::REQ_CREATE_ROOM ||
        cmd == TcpCmd::REQ_ENTER_ROOM;
}

} // namespace

// Members are built in the order the header declares them: m_scheduler must stand before m_rooms,
// and m_rooms before m_front, which may refer to it.
GameServer::GameServer(event_base* base, ConnectionGate& gate, const ServerOptions& options,
                       const ServerSettings& settings, Stores stores, RoomFront* front)
    : m_pBase(base), m_gate(gate), m_settings(settings), m_users(stores.users),
      m_sessions(stores.sessions), m_ranks(stores.ranks), m_scheduler(base),
      m_rooms(options, settings, *this, m_scheduler), m_front(front ? *front : m_rooms),
      m_limits(settings), m_voiceUrls(stores.uploads, settings.strPublicHost)
{
    m_frameBudget.nMaxBytes = settings.nPendingFrameBudgetBytes;
}

GameServer::~GameServer()
{
    // The threads are all stopped before the first loop is destroyed, while the members their
    // rooms report to still exist.
    for (auto& loop : m_vecLoops) loop->stop();
    m_vecLoops.clear();
    if (m_pSweep) event_free(m_pSweep);
}

bool GameServer::startLoops(int count, const std::string& store, int startTickets)
{
    std::vector<LoopRooms*> vecLoops;
    for (int i = 0; i < count; ++i) {
        m_vecLoops.push_back(LoopRooms::create(i, m_pBase, store, startTickets, *this));
        if (!m_vecLoops.back()) return false;
        vecLoops.push_back(m_vecLoops.back().get());
    }
    // m_vecLoops keeps ownership, so the registry's plain pointers hold until the destructor
    // clears it.
    m_rooms.useLoops(std::move(vecLoops));
    SLOG_INFO("rooms run on %d room loops", count);
    return true;
}

std::unique_ptr<GameServer> GameServer::create(event_base* base, ConnectionGate& gate,
                                               const ServerOptions& options,
                                               const ServerSettings& settings, Stores stores,
                                               RoomFront* front)
{
    std::unique_ptr<GameServer> server(
        new GameServer(base, gate, options, settings, stores, front));
    GameServer* self = server.get();
    // A given front runs the rooms itself, so no room loops are started for it; with a count of
    // one, none are started either.
    const int loops = front ? 1 : loopsThatFit(options.nThreads);
    if (loops > 1 && !server->startLoops(loops, options.storeLocation(), options.nStartTickets))
        return nullptr;
    server->m_nPort =
        gate.listen(options.strBind, options.nPort, [self](int fd, const sockaddr* addr, int slot) {
            return self->accept(fd, addr, slot);
        });
    if (server->m_nPort == 0) {
        SLOG_ERROR("cannot listen for the game server on %s:%d", options.strBind.c_str(),
                   options.nPort);
        return nullptr;
    }
    // Idle rooms are looked for a few times within their limit, at least once a minute.
    int sweepS = std::max(1, std::min(60, settings.nRoomIdleCloseS / 4));
    // A limit of 120 s gives a sweep every 30 s, 600 s is capped at 60, and 3 s, which divides to
    // 0, is raised to 1.
    server->m_pSweep = event_new(base, -1, EV_PERSIST, onSweep, self);
    timeval every{sweepS, 0};
    event_add(server->m_pSweep, &every);
    return server;
}

Evictable* GameServer::accept(int fd, const sockaddr* addr, int slot)
{
    ClientConnection::Limits limits;
    limits.nFrameTimeoutS = m_settings.nFrameTimeoutS;
    limits.nLogIntervalS = m_settings.nLogRepeatIntervalS;
    limits.pBudget = &m_frameBudget;
    auto conn = std::make_unique<ClientConnection>(m_pBase, fd, slot, SocketAddress::text(addr),
                                                   *this, limits);
    SLOG_DEBUG("game client connected from %s", conn->peerIp().c_str());
    // The address is taken before the move empties conn; it is both the map key and the handle the
    // gate gets.
    ClientConnection* key = conn.get();
    m_mapConnections.emplace(key, std::move(conn));
    return key;
}

void GameServer::onSweep(int, short, void* self)
{
    GameServer* server = static_cast<GameServer*>(self);
    int64_t nowMs = TokenBucket::nowMs();
    // The limit is widened to 64 bits before it becomes milliseconds, so the product cannot
    // overflow an int.
    server->m_front.closeIdle(nowMs, int64_t(server->m_settings.nRoomIdleCloseS) * 1000);
    server->m_limits.prune(nowMs);
}

void GameServer::onConnectionClosed(ClientConnection& conn)
{
    unbind(conn);
    ClientConnection* key = &conn;
    int slot = conn.slot();
    // The uid is released at once, but the connection is destroyed from a scheduled task, as its
    // own code may still be on the call stack. The slot is copied beforehand, and is given back
    // only if the erase found the connection, so a repeated report does not free it twice.
    m_scheduler.after(0, [this, key, slot] {
        if (m_mapConnections.erase(key)) m_gate.closed(slot);
    });
}

// Both sides must agree: a connection whose uid was taken over may still carry that uid while the
// map already names its successor. Its late requests are therefore refused, and its close does not
// take the successor offline.
bool GameServer::isBound(const ClientConnection& conn, int uid) const
{
    auto it = m_mapByUid.find(uid);
    return conn.uid() == uid && it != m_mapByUid.end() && it->second == &conn;
}

void GameServer::unbind(ClientConnection& conn)
{
    int uid = conn.uid();
    if (!isBound(conn, uid)) return;
    m_mapByUid.erase(uid);
    m_front.onlineChanged(uid, false);
}

void GameServer::refuseBadInput(ClientConnection& conn, const char* what, int uid)
{
    if (conn.badInputLog().allow())
        SLOG_WARN("%s (uid %d): %s as uid %d refused (and %d more since the last report)",
                  conn.peerIp().c_str(), conn.uid(), what, uid, conn.badInputLog().suppressed());
}

bool GameServer::admit(ClientConnection& conn, int uid, const Json::Value& key)
{
    UserRecord user;
    // The key is checked on every lobby request, even on a connection already bound to uid, and
    // before the user is looked up.
    if (!key.isString() || !m_sessions.check(uid, key.asString()) || !m_users.find(uid, user)) {
        refuseBadInput(conn, "a lobby request without a valid session key", uid);
        conn.send(RoomMessages::refused(0, kBadKey));
        return false;
    }
    // A repeated check-in keeps its binding. Otherwise the connection first gives up the uid it
    // had, so that it never stands in the map under two uids.
    if (isBound(conn, uid)) return true;
    unbind(conn);
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) {
        SLOG_INFO("uid %d moves from %s to a new connection from %s", uid,
                  it->second->peerIp().c_str(), conn.peerIp().c_str());
        // The assignment to m_mapByUid below makes the new connection the holder, whether or not
        // closing the old one has already removed its entry.
        closeTakenOver(*it->second);
    }
    conn.bindUid(uid);
    m_gate.loggedIn(conn.slot());
    m_mapByUid[uid] = &conn;
    m_front.onlineChanged(uid, true);
    return true;
}

void GameServer::closeTakenOver(ClientConnection& conn)
{
    conn.sendAndClose(RoomMessages::refused(m_front.roomOf(conn.uid()), kTakenOver),
                      "its uid was taken over by a new connection");
}

void GameServer::takenOver(int uid)
{
    auto it = m_mapByUid.find(uid);
    if (it == m_mapByUid.end()) return;
    ClientConnection& conn = *it->second;
    // Unlike in admit(), no new connection is bound here, so the user goes offline. conn stays
    // valid after the map entry is erased, since m_mapConnections owns it.
    unbind(conn);
    closeTakenOver(conn);
}

void GameServer::onConnectionMessage(ClientConnection& conn, Json::Value& msg)
{
    int cmd = msg["cmd"].asInt();
    // Heartbeats and probes are answered before uid is read, so they work on a connection that has
    // not checked in; a probe is sent back whole.
    if (cmd == TcpCmd::HEARTBEAT) {
        Json::Value beat;
        beat["cmd"] = TcpCmd::HEARTBEAT;
        conn.send(beat);
        return;
    }
    if (cmd == TcpCmd::SIGNAL_PROBE) {
        conn.send(msg);
        return;
    }
    int uid = JsonText::intOr(msg["uid"], 0);
    if (isLobbyRequest(cmd)) {
        if (admit(conn, uid, msg["skey"])) handleLobby(conn, cmd, msg);
    } else if (isBound(conn, uid)) {
        handleRoomRequest(conn, msg);
    } else {
        refuseBadInput(conn, "a request of a connection not checked in", uid);
    }
}

// Fills the seat from the user record, apart from the ip, which the caller supplies. For an
// unknown uid, out stays untouched.
bool GameServer::seatFor(int uid, const std::string& ip, Seat& out)
{
    UserRecord user;
    if (!m_users.find(uid, user)) return false;
    out.nUid = uid;
    out.strNickName = user.strNickName;
    out.nSex = user.nSex;
    out.strAvatarUrl = user.strAvatarUrl;
    out.strIp = ip;
    out.nIntegral = user.nIntegral;
    out.nCredit = user.nCredit;
    return true;
}

void GameServer::handleLobby(ClientConnection& conn, int cmd, const Json::Value& msg)
{
    int uid = conn.uid();
    if (cmd == TcpCmd::REQ_CHECK_IN) {
        // A room the player sits in comes first; an end they missed is asked for only without one.
        const int roomId = m_front.roomOf(uid);
        conn.send(RoomMessages::checkIn(uid, roomId != 0 ? roomId : m_front.missedEndOf(uid)));
        return;
    }
    Seat who;
    if (!seatFor(uid, conn.peerIp(), who)) return;
    if (cmd == TcpCmd::REQ_CREATE_ROOM)
        m_front.create(who, JsonText::intOr(msg["board_choose"], 0),
                       JsonText::intOr(msg["game_type"], 0));
    else
        handleEnter(conn, who, JsonText::intOr(msg["roomid"], 0));
}

// Room numbers are short: wrong ones are counted against the user and the connection, so
// that nobody can walk through them to a stranger's room.
void GameServer::handleEnter(ClientConnection& conn, const Seat& who, int roomId)
{
    int64_t now = TokenBucket::nowMs();
    // The player's own room, or one whose end they missed, can be entered even while guesses are
    // blocked.
    bool bOwnRoom = m_front.roomOf(who.nUid) == roomId || m_front.missedEndOf(who.nUid) == roomId;
    if (!bOwnRoom && m_limits.guessesBlocked(who.nUid, conn.slot(), now)) {
        refuseBadInput(conn, "an enter request after too many wrong room numbers", who.nUid);
        conn.send(RoomMessages::refused(roomId, kTooManyGuesses));
        return;
    }
    // A miss by someone seated in another room is not counted. The request goes on to the front in
    // either case, which deals with a number that is not open.
    if (!bOwnRoom && m_front.roomOf(who.nUid) == 0 && !m_front.isOpen(roomId))
        m_limits.wrongGuess(who.nUid, conn.slot(), now);
    m_front.enter(who, roomId);
}

void GameServer::handleRoomRequest(ClientConnection& conn, Json::Value& msg)
{
    int uid = conn.uid();
    int roomId = m_front.roomOf(uid);
    int asked = JsonText::intOr(msg["roomid"], 0);
    // A missing roomid reads as 0, and so does the room of an unseated player; the test for 0
    // keeps the two from matching.
    if (roomId == 0 || asked != roomId) {
        SLOG_WARN("uid %d: request %d for room %d refused (seated in room %d)", uid,
                  msg["cmd"].asInt(), asked, roomId);
        return;
    }
    // The rate is checked after the seat, so requests for a wrong room do not use it up.
    if (!m_limits.allowRoomRequest(uid, msg["cmd"].asInt(), TokenBucket::nowMs())) {
        SLOG_WARN("uid %d: request %d over its rate dropped", uid, msg["cmd"].asInt());
        return;
    }
    if (msg["cmd"].asInt() == TcpCmd::REQ_VOICE_CHAT &&
        !m_voiceUrls.issued(msg["sound_url"].isString() ? msg["sound_url"].asString()
                                                        : std::string(),
                            uid, conn.localIp())) {
        SLOG_WARN("uid %d: a voice link this server did not issue dropped", uid);
        return;
    }
    // msg is given away here, so nothing may read it afterwards.
    m_front.request(uid, roomId, std::move(msg));
}

void GameServer::sendTo(int uid, const OutMessage& msg)
{
    // A message for a user without a connection is dropped; none is kept for a later one.
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) it->second->sendFrame(msg.frame());
}

void GameServer::sendFrame(int uid, std::string_view frame)
{
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) it->second->sendFrame(frame);
}

// LoopRooms::deliver() leads here on the main loop, after the frames the room sent before its end.
void GameServer::onLoopRoomEnded(int roomId, RoomEnd end) { m_rooms.ended(roomId, std::move(end)); }

bool GameServer::isOnline(int uid) const { return m_mapByUid.count(uid) != 0; }

// An unknown user counts as having no tickets.
int GameServer::ticketsOf(int uid)
{
    UserRecord user;
    return m_users.find(uid, user) ? user.nRoomTicket : 0;
}

bool GameServer::chargeTickets(int uid, int n, const std::string& reason)
{
    return m_users.charge(uid, n, reason);
}

void GameServer::onRoomEnded(int roomId) { m_rooms.remove(roomId); }

void GameServer::onSeatTotal(int uid, int points)
{
    // A failed record is logged and not reported back to the room.
    if (!m_ranks.record(uid, points, time(nullptr)))
        SLOG_WARN("could not keep uid %d's room total %d for the leaderboard", uid, points);
}

} // namespace server

#include "game/GameServer.h"

#include "core/ConnectionGate.h"
#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"
#include "core/SocketAddress.h"
#include "game/RoomMessages.h"
#include "store/RankStore.h"
#include "store/SessionStore.h"
#include "store/UserStore.h"
#include "wire/TcpMessageCodes.h"

#include <algorithm>
#include <chrono>
#include <event2/event.h>

namespace server {
namespace {

const char* const kBadKey = "登录已失效，请重新登录";
const char* const kTakenOver = "您的账号已在其他地方登录";

bool isLobbyRequest(int cmd)
{
    return cmd == TcpCmd::REQ_CHECK_IN || cmd == TcpCmd::REQ_CREATE_ROOM ||
        cmd == TcpCmd::REQ_ENTER_ROOM;
}

} // namespace

GameServer::GameServer(event_base* base, ConnectionGate& gate, const ServerOptions& options,
                       const ServerSettings& settings, Stores stores)
    : m_pBase(base), m_gate(gate), m_settings(settings), m_users(stores.users),
      m_sessions(stores.sessions), m_ranks(stores.ranks), m_scheduler(base),
      m_rooms(options, settings, *this, m_scheduler)
{
    m_frameBudget.nMaxBytes = settings.nPendingFrameBudgetBytes;
}

GameServer::~GameServer()
{
    if (m_pSweep) event_free(m_pSweep);
}

std::unique_ptr<GameServer> GameServer::create(event_base* base, ConnectionGate& gate,
                                               const ServerOptions& options,
                                               const ServerSettings& settings, Stores stores)
{
    std::unique_ptr<GameServer> server(new GameServer(base, gate, options, settings, stores));
    GameServer* self = server.get();
    server->m_nPort = gate.listen(options.strBind, options.nPort,
                                  [self](int fd, const sockaddr* addr) { self->accept(fd, addr); });
    if (server->m_nPort == 0) {
        SLOG_ERROR("cannot listen for the game server on %s:%d", options.strBind.c_str(),
                   options.nPort);
        return nullptr;
    }
    // Idle rooms are looked for a few times within their limit, at least once a minute.
    int sweepS = std::max(1, std::min(60, settings.nRoomIdleCloseS / 4));
    server->m_pSweep = event_new(base, -1, EV_PERSIST, onSweep, self);
    timeval every{sweepS, 0};
    event_add(server->m_pSweep, &every);
    return server;
}

void GameServer::accept(int fd, const sockaddr* addr)
{
    ClientConnection::Limits limits;
    limits.nFrameTimeoutS = m_settings.nFrameTimeoutS;
    limits.nLogIntervalS = m_settings.nLogRepeatIntervalS;
    limits.pBudget = &m_frameBudget;
    auto conn =
        std::make_unique<ClientConnection>(m_pBase, fd, SocketAddress::text(addr), *this, limits);
    SLOG_INFO("game client connected from %s", conn->peerIp().c_str());
    ClientConnection* key = conn.get();
    m_mapConnections.emplace(key, std::move(conn));
}

void GameServer::onSweep(int, short, void* self)
{
    GameServer* server = static_cast<GameServer*>(self);
    int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    server->m_rooms.closeIdle(nowMs, int64_t(server->m_settings.nRoomIdleCloseS) * 1000);
}

void GameServer::onConnectionClosed(ClientConnection& conn)
{
    unbind(conn);
    ClientConnection* key = &conn;
    m_scheduler.after(0, [this, key] {
        if (m_mapConnections.erase(key)) m_gate.closed();
    });
}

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
    if (Room* room = m_rooms.find(m_rooms.roomOf(uid))) room->onOnlineChanged(uid);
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
    if (!key.isString() || !m_sessions.check(uid, key.asString()) || !m_users.find(uid, user)) {
        refuseBadInput(conn, "a lobby request without a valid session key", uid);
        conn.send(RoomMessages::refused(0, kBadKey));
        return false;
    }
    if (isBound(conn, uid)) return true;
    unbind(conn);
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) {
        SLOG_INFO("uid %d moves from %s to a new connection from %s", uid,
                  it->second->peerIp().c_str(), conn.peerIp().c_str());
        it->second->sendAndClose(RoomMessages::refused(m_rooms.roomOf(uid), kTakenOver),
                                 "its uid was taken over by a new connection");
    }
    conn.bindUid(uid);
    m_mapByUid[uid] = &conn;
    if (Room* room = m_rooms.find(m_rooms.roomOf(uid))) room->onOnlineChanged(uid);
    return true;
}

void GameServer::onConnectionMessage(ClientConnection& conn, Json::Value& msg)
{
    int cmd = msg["cmd"].asInt();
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
        const int roomId = m_rooms.roomOf(uid);
        conn.send(RoomMessages::checkIn(uid, roomId != 0 ? roomId : m_rooms.missedEndOf(uid)));
        return;
    }
    Seat who;
    if (!seatFor(uid, conn.peerIp(), who)) return;
    if (cmd == TcpCmd::REQ_CREATE_ROOM)
        m_rooms.create(who, JsonText::intOr(msg["board_choose"], 0),
                       JsonText::intOr(msg["game_type"], 0));
    else
        m_rooms.enter(who, JsonText::intOr(msg["roomid"], 0));
}

void GameServer::handleRoomRequest(ClientConnection& conn, const Json::Value& msg)
{
    int uid = conn.uid();
    int roomId = m_rooms.roomOf(uid);
    int asked = JsonText::intOr(msg["roomid"], 0);
    if (roomId == 0 || asked != roomId) {
        SLOG_WARN("uid %d: request %d for room %d refused (seated in room %d)", uid,
                  msg["cmd"].asInt(), asked, roomId);
        return;
    }
    m_rooms.find(roomId)->onRequest(uid, msg);
}

void GameServer::sendTo(int uid, const OutMessage& msg)
{
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) it->second->sendFrame(msg.frame());
}

bool GameServer::isOnline(int uid) const { return m_mapByUid.count(uid) != 0; }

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
    if (!m_ranks.record(uid, points, time(nullptr)))
        SLOG_WARN("could not keep uid %d's room total %d for the leaderboard", uid, points);
}

} // namespace server

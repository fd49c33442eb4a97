#include "game/GameServer.h"

#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "core/ServerOptions.h"
#include "game/RoomMessages.h"
#include "store/UserStore.h"
#include "wire/TcpMessageCodes.h"

#include <arpa/inet.h>
#include <event2/listener.h>
#include <netinet/in.h>

namespace server {
namespace {

std::string addressText(const sockaddr* addr)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (addr->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text,
                  sizeof text);
    else if (addr->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text,
                  sizeof text);
    return text;
}

bool listenAddress(const std::string& host, int port, sockaddr_storage& out, socklen_t& len)
{
    out = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

bool isLobbyRequest(int cmd)
{
    return cmd == TcpCmd::REQ_CHECK_IN || cmd == TcpCmd::REQ_CREATE_ROOM ||
        cmd == TcpCmd::REQ_ENTER_ROOM;
}

} // namespace

GameServer::GameServer(event_base* base, const ServerOptions& options,
                       const ServerSettings& settings, UserStore& users)
    : m_pBase(base), m_users(users), m_scheduler(base),
      m_rooms(options, settings, *this, m_scheduler)
{
}

GameServer::~GameServer()
{
    if (m_pListener) evconnlistener_free(m_pListener);
}

std::unique_ptr<GameServer> GameServer::create(event_base* base, const ServerOptions& options,
                                               const ServerSettings& settings, UserStore& users)
{
    std::unique_ptr<GameServer> server(new GameServer(base, options, settings, users));
    sockaddr_storage addr;
    socklen_t len = 0;
    if (!listenAddress(options.strBind, options.nPort, addr, len)) {
        SLOG_ERROR("bad listen address %s", options.strBind.c_str());
        return nullptr;
    }
    server->m_pListener = evconnlistener_new_bind(
        base, onAccept, server.get(), LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE, 64,
        reinterpret_cast<sockaddr*>(&addr), static_cast<int>(len));
    if (!server->m_pListener) {
        SLOG_ERROR("cannot listen for the game server on %s:%d", options.strBind.c_str(),
                   options.nPort);
        return nullptr;
    }
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    getsockname(evconnlistener_get_fd(server->m_pListener), reinterpret_cast<sockaddr*>(&bound),
                &boundLen);
    server->m_nPort = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return server;
}

void GameServer::onAccept(evconnlistener*, int fd, sockaddr* addr, int, void* self)
{
    GameServer* server = static_cast<GameServer*>(self);
    auto conn = std::make_unique<ClientConnection>(server->m_pBase, fd, addressText(addr), *server);
    SLOG_INFO("game client connected from %s", conn->peerIp().c_str());
    ClientConnection* key = conn.get();
    server->m_mapConnections.emplace(key, std::move(conn));
}

void GameServer::onConnectionClosed(ClientConnection& conn)
{
    int uid = conn.uid();
    auto it = m_mapByUid.find(uid);
    bool bWasCurrent = it != m_mapByUid.end() && it->second == &conn;
    if (bWasCurrent) m_mapByUid.erase(it);
    ClientConnection* key = &conn;
    m_scheduler.after(0, [this, key] { m_mapConnections.erase(key); });
    if (bWasCurrent)
        if (Room* room = m_rooms.find(m_rooms.roomOf(uid))) room->onOnlineChanged(uid);
}

bool GameServer::bindUid(ClientConnection& conn, int uid)
{
    if (conn.uid() != 0) {
        if (conn.uid() == uid && m_mapByUid.count(uid) && m_mapByUid[uid] == &conn) return true;
        SLOG_WARN("%s: connection of uid %d sent a request as uid %d; refused",
                  conn.peerIp().c_str(), conn.uid(), uid);
        return false;
    }
    UserRecord user;
    if (uid <= 0 || !m_users.find(uid, user)) {
        SLOG_WARN("%s: request for unknown uid %d refused", conn.peerIp().c_str(), uid);
        return false;
    }
    conn.bindUid(uid);
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end())
        SLOG_INFO("uid %d moves to a new connection from %s", uid, conn.peerIp().c_str());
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
    if (!msg["uid"].isInt() || !bindUid(conn, msg["uid"].asInt())) return;
    if (isLobbyRequest(cmd))
        handleLobby(conn, cmd, msg);
    else
        handleRoomRequest(conn, msg);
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
        conn.send(RoomMessages::checkIn(uid, m_rooms.roomOf(uid)));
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

void GameServer::sendTo(int uid, const Json::Value& msg)
{
    auto it = m_mapByUid.find(uid);
    if (it != m_mapByUid.end()) it->second->send(msg);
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

} // namespace server

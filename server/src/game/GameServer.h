#pragma once
#include "game/ClientConnection.h"
#include "game/EventScheduler.h"
#include "game/RoomHost.h"
#include "game/RoomRegistry.h"

#include <map>
#include <memory>

struct event_base;
struct evconnlistener;
struct sockaddr;

namespace server {

struct ServerOptions;
struct ServerSettings;
class UserStore;

// The game server: accepts TCP clients, answers heartbeats and probes, binds each connection to
// the first uid it presents, and hands requests to the rooms. Requests naming another uid, a
// room the player does not sit in, or an unknown user are refused with a log line.
class GameServer : public ConnectionListener, public RoomHost {
public:
    static std::unique_ptr<GameServer> create(event_base* base, const ServerOptions& options,
                                              const ServerSettings& settings, UserStore& users);
    ~GameServer() override;

    int port() const { return m_nPort; }

    // ConnectionListener
    void onConnectionMessage(ClientConnection& conn, Json::Value& msg) override;
    void onConnectionClosed(ClientConnection& conn) override;

    // RoomHost
    void sendTo(int uid, const Json::Value& msg) override;
    bool isOnline(int uid) const override;
    int ticketsOf(int uid) override;
    bool chargeTickets(int uid, int n, const std::string& reason) override;
    void onRoomEnded(int roomId) override;

private:
    GameServer(event_base* base, const ServerOptions& options, const ServerSettings& settings,
               UserStore& users);
    static void onAccept(evconnlistener* listener, int fd, sockaddr* addr, int len, void* self);
    bool bindUid(ClientConnection& conn, int uid);
    void handleLobby(ClientConnection& conn, int cmd, const Json::Value& msg);
    void handleRoomRequest(ClientConnection& conn, const Json::Value& msg);
    bool seatFor(int uid, const std::string& ip, Seat& out);

    event_base* m_pBase;
    UserStore& m_users;
    EventScheduler m_scheduler;
    RoomRegistry m_rooms;
    evconnlistener* m_pListener = nullptr;
    int m_nPort = 0;
    std::map<ClientConnection*, std::unique_ptr<ClientConnection>> m_mapConnections;
    std::map<int, ClientConnection*> m_mapByUid;
};

} // namespace server

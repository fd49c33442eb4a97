#pragma once
#include "game/ClientConnection.h"
#include "game/EventScheduler.h"
#include "game/LoopRooms.h"
#include "game/RequestLimits.h"
#include "game/RoomHost.h"
#include "game/RoomRegistry.h"
#include "game/VoiceUrlCheck.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct event_base;
struct event;
struct sockaddr;

namespace server {

struct ServerOptions;
struct ServerSettings;
class UserStore;
class SessionStore;
class UploadStore;
class RankStore;
class ConnectionGate;

// The game server: accepts TCP clients, answers heartbeats and probes, binds a connection to a
// uid when its check-in, create or enter request carries that user's session key, and hands
// requests to the rooms. A later connection with the right key takes the uid over (the earlier
// one is told and closed); a wrong key is refused with 2026. Requests naming another uid than
// the connection's, a room the player does not sit in, or an unknown user are refused with a
// log line. Rooms no human has been connected to for a while are closed.
class GameServer : public ConnectionListener, public RoomHost, public MainLoopSide {
public:
    struct Stores {
        UserStore& users;
        SessionStore& sessions;
        UploadStore& uploads;
        RankStore& ranks;
    };

    // With front, the rooms run behind it (elsewhere); without, in this process.
    static std::unique_ptr<GameServer> create(event_base* base, ConnectionGate& gate,
                                              const ServerOptions& options,
                                              const ServerSettings& settings, Stores stores,
                                              RoomFront* front = nullptr);
    ~GameServer() override;

    int port() const { return m_nPort; }
    // The API server's ports, which the voice links it hands out name.
    void setApiPorts(int httpPort, int httpsPort) { m_voiceUrls.setPorts(httpPort, httpsPort); }

    // The uid's connection (if any) is told that a new one took its uid over, and closed.
    void takenOver(int uid);

    // ConnectionListener
    void onConnectionMessage(ClientConnection& conn, Json::Value& msg) override;
    void onConnectionClosed(ClientConnection& conn) override;

    // RoomHost
    void sendTo(int uid, const OutMessage& msg) override;
    bool isOnline(int uid) const override;
    int ticketsOf(int uid) override;
    bool chargeTickets(int uid, int n, const std::string& reason) override;
    void onRoomEnded(int roomId) override;
    void onSeatTotal(int uid, int points) override;

    // MainLoopSide: from the room loops
    void sendFrame(int uid, std::string_view frame) override;
    void onLoopRoomEnded(int roomId, RoomEnd end) override;

private:
    GameServer(event_base* base, ConnectionGate& gate, const ServerOptions& options,
               const ServerSettings& settings, Stores stores, RoomFront* front);
    // Rooms spread over this many room loops (each its own connection to the database).
    bool startLoops(int count, const std::string& store, int startTickets);
    Evictable* accept(int fd, const sockaddr* addr, int slot);
    static void onSweep(int, short, void* self);
    // Binds conn to uid on the user's valid key (taking the uid over from another connection).
    bool admit(ClientConnection& conn, int uid, const Json::Value& key);
    bool isBound(const ClientConnection& conn, int uid) const;
    void unbind(ClientConnection& conn);
    void closeTakenOver(ClientConnection& conn);
    void refuseBadInput(ClientConnection& conn, const char* what, int uid);
    void handleLobby(ClientConnection& conn, int cmd, const Json::Value& msg);
    void handleRoomRequest(ClientConnection& conn, Json::Value& msg);
    void handleEnter(ClientConnection& conn, const Seat& who, int roomId);
    bool seatFor(int uid, const std::string& ip, Seat& out);

    event_base* m_pBase;
    ConnectionGate& m_gate;
    const ServerSettings& m_settings;
    UserStore& m_users;
    SessionStore& m_sessions;
    RankStore& m_ranks;
    EventScheduler m_scheduler;
    RoomRegistry m_rooms;
    RoomFront& m_front; // m_rooms unless the rooms run elsewhere
    FrameBudget m_frameBudget;
    RequestLimits m_limits;
    VoiceUrlCheck m_voiceUrls;
    event* m_pSweep = nullptr;
    int m_nPort = 0;
    std::map<ClientConnection*, std::unique_ptr<ClientConnection>> m_mapConnections;
    std::unordered_map<int, ClientConnection*> m_mapByUid; // looked up for every frame

    std::vector<std::unique_ptr<LoopRooms>> m_vecLoops; // stopped first: rooms post to the above
};

} // namespace server

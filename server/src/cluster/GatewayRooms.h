#pragma once
#include "cluster/NatsLink.h"
#include "game/RoomFront.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

struct event_base;
struct event;

namespace server {

struct ServerOptions;
class GameServer;
class RedisLink;

// The rooms as a cluster's gateway reaches them: room creation is a request to any worker
// (their queue on NATS), everything else of a room goes to the room's subject, which only its
// worker subscribes to; what the rooms say comes back on this gateway's own subject. Where
// each player sits, which gateway holds his connection and the ends players missed are in
// Redis. A room whose worker is gone (nobody answers on its subject, or its lease has lapsed
// in Redis) is handed to the workers' queue to be taken over.
class GatewayRooms : public RoomFront {
public:
    // Null (logged) when NATS or Redis cannot be reached.
    static std::unique_ptr<GatewayRooms> create(event_base* base, const ServerOptions& options);
    ~GatewayRooms() override;
    GatewayRooms(const GatewayRooms&) = delete;
    GatewayRooms& operator=(const GatewayRooms&) = delete;

    // Where the rooms' messages for players go; before the first connection.
    void attach(GameServer& server) { m_pServer = &server; }
    const std::string& id() const { return m_strId; }
    RedisLink& redis() { return *m_pRedis; }

    // RoomFront
    void create(const Seat& who, int boardChoose, int gameType) override;
    void enter(const Seat& who, int roomId) override;
    int roomOf(int uid) const override;
    int missedEndOf(int uid) const override;
    bool isOpen(int roomId) const override;
    void request(int uid, int roomId, Json::Value msg) override;
    void onlineChanged(int uid, bool online) override;
    // The workers close their idle rooms themselves.
    void closeIdle(int64_t, int64_t) override {}

private:
    GatewayRooms();
    bool start(event_base* base, const ServerOptions& options);
    void onMessage(const NatsMessage& msg);
    // op for the room's worker, about uid, with this gateway as the way back.
    void toRoom(int roomId, int uid, const char* op, Json::Value body = Json::objectValue);
    void refuse(int uid, int roomId, const std::string& text);
    // True when the request was for the room whose end he missed (now sent); any other
    // request drops what he missed.
    bool sendMissedEnd(int uid, int roomId);
    // Asks the workers to take the room over, at most once a second per room.
    void adopt(int roomId);
    void checkLeases();
    static void onCheck(int, short, void* self);

    std::string m_strId;
    GameServer* m_pServer = nullptr;
    std::unique_ptr<RedisLink> m_pRedis;
    std::set<int> m_setOnline;              // uids connected here
    std::map<int, int64_t> m_mapAdoptAsked; // room id → when (steady ms)
    event* m_pCheck = nullptr;
    std::unique_ptr<NatsLink> m_pNats; // first to go: no message arrives while the rest goes
};

} // namespace server

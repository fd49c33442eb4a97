#pragma once
#include "cluster/NatsLink.h"
#include "cluster/RoomEvents.h"
#include "cluster/RoomKeeper.h"
#include "game/EventScheduler.h"
#include "game/RoomHost.h"
#include "game/RoomShard.h"

#include <json/json.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

struct event_base;
struct event;

namespace server {

struct ServerOptions;
struct ServerSettings;
class RedisLink;
class UserStore;
class RankStore;

// A room worker of the cluster: owns rooms in memory (today's rules, bots, time-outs, votes)
// and runs them on its event loop. New rooms come from the workers' queue on NATS (it claims
// a free number in Redis); each room's requests come on the room's subject, and what the room
// says goes to the gateway of each player's connection. It holds a lease per room in Redis,
// renewed while it lives, and writes the room's state after every event; a room whose lease
// lapsed (its worker died) is taken over by the worker that wins the lease, from that state.
class ClusterWorker : public RoomHost {
public:
    struct Stores {
        UserStore& users;
        RankStore& ranks;
    };
    // Null (logged) when NATS or Redis cannot be reached.
    static std::unique_ptr<ClusterWorker> create(event_base* base, const ServerOptions& options,
                                                 const ServerSettings& settings, Stores stores);
    ~ClusterWorker() override;
    ClusterWorker(const ClusterWorker&) = delete;
    ClusterWorker& operator=(const ClusterWorker&) = delete;

    const std::string& id() const { return m_strId; }

    // RoomHost
    void sendTo(int uid, const OutMessage& msg) override;
    bool isOnline(int uid) const override { return m_mapGateway.count(uid) != 0; }
    int ticketsOf(int uid) override;
    bool chargeTickets(int uid, int n, const std::string& reason) override;
    void onRoomEnded(int roomId) override;
    void onSeatTotal(int uid, int points) override;

private:
    struct Owned {
        NatsLink::SubscriptionId nSub = 0;
        std::string strInstance;
        std::vector<int> vecUids; // the humans seated, whose seats are freed at the end
    };

    ClusterWorker(event_base* base, const ServerOptions& options, const ServerSettings& settings,
                  Stores stores);
    bool start(event_base* base, const ServerOptions& options);
    void onMessage(const NatsMessage& msg);
    void onCreate(const Json::Value& req);
    void onAdopt(int roomId);
    void onRoomMessage(int roomId, const Json::Value& req);
    // A free room number now ours; 0 when none was found.
    int claimNumber();
    bool own(int roomId, std::string instance);
    // The room runs elsewhere now (its lease was lost): it is let go without a word.
    void letGo(int roomId);
    // Stops listening to the room and forgets it and its players.
    void forget(std::map<int, Owned>::iterator owned);
    void afterEvent(int roomId);
    void publishOutgoing();
    void refuse(const std::string& gateway, int uid, int roomId, const std::string& text);
    // The gateway of a connected player, as his requests and presence told, else Redis.
    std::string gatewayOf(int uid);
    void noteGateway(int uid, const std::string& gateway, bool online);
    void renewLeases();
    static void onRenew(int, short, void* self);
    static void onIdleSweep(int, short, void* self);

    const ServerOptions& m_options;
    const ServerSettings& m_settings;
    UserStore& m_users;
    RankStore& m_ranks;
    std::string m_strId;
    std::mt19937_64 m_rng;
    EventScheduler m_timers;
    RoomEvents m_events;
    RoomShard m_shard;
    std::map<int, Owned> m_mapOwned;
    std::map<int, std::string> m_mapGateway; // connected uid → his gateway's id
    std::vector<std::pair<std::string, std::string>> m_vecOutgoing; // gateway subject, records
    bool m_bSpoke = false; // the current event sent something to someone
    std::unique_ptr<RedisLink> m_pRedis;
    std::unique_ptr<RoomKeeper> m_pKeeper;
    event* m_pRenew = nullptr;
    int64_t m_nLastRenewMs = 0;
    event* m_pIdleSweep = nullptr;
    std::unique_ptr<NatsLink> m_pNats; // first to go: no message arrives while the rest goes
};

} // namespace server

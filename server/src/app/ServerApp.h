#pragma once
#include "core/ServerOptions.h"
#include "core/ServerSettings.h"

#include <atomic>
#include <memory>

struct event_base;
struct event;

namespace server {

class Database;
class UserStore;
class PaymentStore;
class UploadStore;
class WeChatStore;
class SessionStore;
class RankStore;
class ConnectionGate;
class ApiServer;
class GameServer;
class GatewayRooms;
class ClusterWorker;

// The whole tessaly-server process on one event loop: the database, the API server, the game
// server; or one role of a cluster: a gateway (the API and game servers, the rooms behind
// NATS) or a room worker (rooms only). run() returns when stop() is called (from any thread)
// or on SIGINT/SIGTERM.
class ServerApp {
public:
    ServerApp();
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Opens everything; false (logged) when the data directory, the database or a port fails.
    bool init(const ServerOptions& options, bool bHandleSignals);
    void run();
    void stop();

    int gamePort() const;
    int httpPort() const;
    int httpsPort() const;

private:
    static constexpr int kPriorities = 2;
    static constexpr int kMaxBotCallbacksInARow = 16;
    static event_base* createBase();
    // The API and game servers, their rooms here or (a gateway's) behind the cluster.
    bool startServers();
    static void onStop(int, short, void* self);

    ServerOptions m_options;
    ServerSettings m_settings;
    event_base* m_pBase = nullptr;
    event* m_pStopEvent = nullptr;
    event* m_pSigInt = nullptr;
    event* m_pSigTerm = nullptr;
    std::unique_ptr<Database> m_pDb;
    std::unique_ptr<UserStore> m_pUsers;
    std::unique_ptr<PaymentStore> m_pPayments;
    std::unique_ptr<UploadStore> m_pUploads;
    std::unique_ptr<WeChatStore> m_pWeChat;
    std::unique_ptr<SessionStore> m_pSessions;
    std::unique_ptr<RankStore> m_pRanks;
    std::unique_ptr<ConnectionGate> m_pGate;
    std::unique_ptr<ApiServer> m_pApi;
    std::unique_ptr<GatewayRooms> m_pFront; // a gateway's rooms
    std::unique_ptr<GameServer> m_pGame;
    std::unique_ptr<ClusterWorker> m_pWorker; // a worker's rooms (no servers then)
};

} // namespace server

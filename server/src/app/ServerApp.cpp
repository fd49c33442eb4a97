#include "app/ServerApp.h"

#include "api/ApiServer.h"
#include "cluster/ClusterWorker.h"
#include "cluster/GatewayRooms.h"
#include "cluster/RedisSessions.h"
#include "core/ConnectionGate.h"
#include "core/ServerLog.h"
#include "game/GameServer.h"
#include "store/Database.h"
#include "store/PaymentStore.h"
#include "store/RankStore.h"
#include "store/SessionStore.h"
#include "store/UploadStore.h"
#include "store/UserStore.h"
#include "store/WeChatStore.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <event2/event.h>
#include <event2/thread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

// Creates the path one level at a time: "a/b/c" makes "a", then "a/b", then "a/b/c". An absolute
// path gives an empty first part, which is skipped. A level that exists already is accepted and
// keeps its mode.
bool makeDirectories(const std::string& path)
{
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        // The data directory itself holds every user's data: only its owner may enter it.
        mode_t mode = slash == path.size() ? 0700 : 0755;
        if (!partial.empty() && mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
        start = slash + 1;
    }
    // EEXIST is also reported for a plain file of that name, so the end of the path is checked to
    // be a directory.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

ServerApp::ServerApp()
{
    // Libevent's locking has to be on before the base is created, or stop() could not wake the
    // loop from another thread. The static makes the call once per process.
    static const int threads = evthread_use_pthreads();
    (void)threads;
}

ServerApp::~ServerApp()
{
    m_pWorker.reset();
    m_pGame.reset();
    m_pFront.reset();
    m_pApi.reset();
    m_pGate.reset();
    if (!m_options.strLogFile.empty()) ServerLog::toFile("", 0);
    for (event* e : {m_pStopEvent, m_pSigInt, m_pSigTerm})
        if (e) event_free(e);
    if (m_pBase) event_base_free(m_pBase);
}

bool ServerApp::init(const ServerOptions& options, bool bHandleSignals)
{
    m_options = options;
    if (!m_options.bSeedGiven)
        m_options.nSeed =
            static_cast<uint64_t>(time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
    ServerLog::setLevelByName(options.strLogLevel);
    if (!options.strLogFile.empty() &&
        !ServerLog::toFile(options.strLogFile, int64_t(options.nLogMaxKb) * 1024)) {
        SLOG_ERROR("cannot open the log file %s: %s", options.strLogFile.c_str(), strerror(errno));
        return false;
    }
    if (!makeDirectories(options.strDataDir)) {
        SLOG_ERROR("cannot create the data directory %s: %s", options.strDataDir.c_str(),
                   strerror(errno));
        return false;
    }
    m_settings = ServerSettings::defaults();
    if (!m_settings.loadOrCreate(options.strDataDir + "/settings.json")) return false;
    m_pDb = Database::open(options.storeLocation());
    if (!m_pDb) return false;
    m_pUsers = std::make_unique<UserStore>(*m_pDb, options.nStartTickets);
    m_pPayments = std::make_unique<PaymentStore>(*m_pDb, *m_pUsers);
    m_pUploads = std::make_unique<UploadStore>(
        *m_pDb,
        UploadStore::Limits{m_settings.nUploadQuotaPerUserBytes, m_settings.nUploadQuotaTotalBytes,
                            m_settings.nUploadKeepDays});
    m_pSessions = std::make_unique<SessionStore>(*m_pDb);
    m_pWeChat = std::make_unique<WeChatStore>(*m_pDb);
    m_pRanks = RankStore::create(*m_pDb);
    if (!m_pRanks) return false;
    m_pBase = createBase();
    if (!m_pBase) return false;
    m_pStopEvent = event_new(m_pBase, -1, 0, onStop, this);
    // A peer that hangs up mid-write must cost its connection, never the process.
    signal(SIGPIPE, SIG_IGN);
    if (bHandleSignals) {
        m_pSigInt = evsignal_new(m_pBase, SIGINT, onStop, this);
        m_pSigTerm = evsignal_new(m_pBase, SIGTERM, onStop, this);
        event_add(m_pSigInt, nullptr);
        event_add(m_pSigTerm, nullptr);
    }
    if (m_options.strRole == "worker") {
        m_pWorker = ClusterWorker::create(m_pBase, m_options, m_settings, {*m_pUsers, *m_pRanks});
        return m_pWorker != nullptr;
    }
    return startServers();
}

bool ServerApp::startServers()
{
    const ServerOptions& options = m_options;
    if (options.strRole == "gateway") {
        m_pFront = GatewayRooms::create(m_pBase, options);
        if (!m_pFront) return false;
        // Every gateway must know every login's key.
        m_pSessions = std::make_unique<RedisSessions>(*m_pDb, m_pFront->redis());
    }
    ConnectionGate::Limits gateLimits;
    gateLimits.nMaxConnections = m_settings.nMaxConnections;
    gateLimits.nPerAddress = m_settings.nMaxConnectionsPerAddress;
    gateLimits.nLoginGraceS = m_settings.nLoginGraceS;
    gateLimits.nLogIntervalS = m_settings.nLogRepeatIntervalS;
    m_pGate = std::make_unique<ConnectionGate>(m_pBase, gateLimits);
    m_pApi = ApiServer::create(
        m_pBase, *m_pGate, options.strBind, options.nHttpPort, options.nHttpsPort,
        options.strDataDir, m_settings,
        {*m_pUsers, *m_pPayments, *m_pUploads, *m_pWeChat, *m_pSessions, *m_pRanks});
    if (!m_pApi) return false;
    m_pGame = GameServer::create(m_pBase, *m_pGate, m_options, m_settings,
                                 {*m_pUsers, *m_pSessions, *m_pUploads, *m_pRanks}, m_pFront.get());
    if (!m_pGame) return false;
    if (m_pFront) m_pFront->attach(*m_pGame);
    m_pGame->setApiPorts(m_pApi->httpPort(), m_pApi->httpsPort());
    return true;
}

event_base* ServerApp::createBase()
{
    // Game connections run at the higher priority, bot moves and HTTP at the lower one, and a
    // burst of bot moves yields to waiting connections after a few callbacks: a full house of
    // bot rooms must not delay the players' requests.
    event_config* config = event_config_new();
    if (!config) return nullptr;
    // No time limit is given (nullptr). After 16 callbacks in a row the loop looks for new events,
    // but only while running priority 1; priority 0 is not interrupted.
    event_config_set_max_dispatch_interval(config, nullptr, kMaxBotCallbacksInARow, 1);
    event_base* base = event_base_new_with_config(config);
    event_config_free(config);
    // Libevent gives an event that sets no priority the middle one, here 2 / 2 = 1, the lower of
    // the two.
    if (base && event_base_priority_init(base, kPriorities) != 0) {
        event_base_free(base);
        return nullptr;
    }
    return base;
}

void ServerApp::run()
{
    if (m_pWorker)
        SLOG_INFO("tessaly-server worker %s running, data %s", m_pWorker->id().c_str(),
                  m_options.strDataDir.c_str());
    else
        SLOG_INFO("tessaly-server running: game port %d, http port %d, https port %d, data %s",
                  gamePort(), httpPort(), httpsPort(), m_options.strDataDir.c_str());
    event_base_dispatch(m_pBase);
    SLOG_INFO("tessaly-server stopped");
}

void ServerApp::stop()
{
    if (m_pStopEvent) event_active(m_pStopEvent, EV_READ, 0);
}

void ServerApp::onStop(int, short, void* self)
{
    SLOG_INFO("stopping");
    // The callback now running is finished, then the loop ends without working off the other
    // active events.
    event_base_loopbreak(static_cast<ServerApp*>(self)->m_pBase);
}

int ServerApp::gamePort() const { return m_pGame ? m_pGame->port() : 0; }
int ServerApp::httpPort() const { return m_pApi ? m_pApi->httpPort() : 0; }
int ServerApp::httpsPort() const { return m_pApi ? m_pApi->httpsPort() : 0; }

} // namespace server

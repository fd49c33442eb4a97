/*
 * Runs a complete server inside the test process. Construction prepares a data directory,
 * initialises the app on the calling thread and then runs its loop on a second one; destruction
 * undoes this in reverse. Guest logins go over HTTP like a real client's and store the session key
 * per uid, where the later request builders look it up.
 */
#include "TestServer.h"

#include "HttpFetch.h"
#include "WireClient.h"
#include "core/JsonText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

server::ServerOptions TestServer::testOptions()
{
    server::ServerOptions o;
    o.nPort = 0;
    o.nHttpPort = 0;
    o.nHttpsPort = 0;
    o.strBind = "127.0.0.1";
    o.nSeed = 12345;
    o.bSeedGiven = true;
    o.nBotDelayMs = 0;
    o.nFillBotsAfterS = 0;
    o.bBots = false;
    // TESSALY_SERVER_TEST_LOG=debug shows every request of a failing test.
    const char* level = getenv("TESSALY_SERVER_TEST_LOG");
    o.strLogLevel = level ? level : "warn";
    return o;
}

TestServer::TestServer(server::ServerOptions options, std::string dataDir,
                       const Json::Value& settings)
    : m_strDataDir(std::move(dataDir))
{
    if (m_strDataDir.empty()) {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tessaly-server-test-XXXXXX";
        m_strDataDir = mkdtemp(pattern);
    } else {
        m_bKeep = true;
    }
    options.strDataDir = m_strDataDir;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // init runs.
    if (!settings.isNull()) std::ofstream(m_strDataDir + "/settings.json") << settings;
    m_bOk = m_app.init(options, false);
    if (m_bOk) m_thread = std::thread([this] { m_app.run(); });
}

TestServer::~TestServer()
{
    // A failed init leaves no thread to join. Otherwise the loop must have ended before its data
    // directory is removed.
    if (m_thread.joinable()) {
        m_app.stop();
        m_thread.join();
    }
    if (!m_bKeep) std::filesystem::remove_all(m_strDataDir);
}

std::string TestServer::httpBase() const
{
    return "http://127.0.0.1:" + std::to_string(m_app.httpPort());
}

std::string TestServer::httpsBase() const
{
    return "https://127.0.0.1:" + std::to_string(m_app.httpsPort());
}

int TestServer::guestLogin(const std::string& udid)
{
    std::string key;
    const int uid = guestLoginAt(httpBase(), udid, &key);
    // 0 means the login failed, so no key is stored for it.
    if (uid > 0) m_mapKeys[uid] = key;
    return uid;
}

int TestServer::guestLoginAt(const std::string& httpBase, const std::string& udid,
                             std::string* pKey)
{
    Json::Value param;
    param["udid"] = udid;
    HttpFetch::Result r =
        HttpFetch::get(HttpFetch::apiUrl(httpBase + "/api", "VisitLogin", param, 0));
    Json::Value answer;
    if (!r.bOk || !server::JsonText::parseObject(r.strBody, answer)) return 0;
    if (pKey != nullptr) *pKey = answer["data"]["skey"].asString();
    return answer["data"]["uid"].asInt();
}

std::string TestServer::keyOf(int uid) const
{
    // find keeps the map unchanged for an unknown uid, where operator[] would insert an empty key.
    auto it = m_mapKeys.find(uid);
    return it == m_mapKeys.end() ? std::string() : it->second;
}

std::string TestServer::apiUrl(const std::string& action, const Json::Value& param, int uid) const
{
    return HttpFetch::apiUrl(httpBase() + "/api", action, param, uid, keyOf(uid));
}

Json::Value TestServer::lobbyRequest(int cmd, int uid, int roomId) const
{
    Json::Value m = request(cmd, uid, roomId);
    m["skey"] = keyOf(uid);
    return m;
}

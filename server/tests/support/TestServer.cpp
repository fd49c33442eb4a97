#include "TestServer.h"

#include "HttpFetch.h"
#include "core/JsonText.h"

#include <cstdlib>
#include <filesystem>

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

TestServer::TestServer(server::ServerOptions options, std::string dataDir)
    : m_strDataDir(std::move(dataDir))
{
    if (m_strDataDir.empty()) {
        char pattern[] = "/tmp/tessaly-server-test-XXXXXX";
        m_strDataDir = mkdtemp(pattern);
    } else {
        m_bKeep = true;
    }
    options.strDataDir = m_strDataDir;
    m_bOk = m_app.init(options, false);
    if (m_bOk) m_thread = std::thread([this] { m_app.run(); });
}

TestServer::~TestServer()
{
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

int TestServer::guestLogin(const std::string& udid) const { return guestLoginAt(httpBase(), udid); }

int TestServer::guestLoginAt(const std::string& httpBase, const std::string& udid)
{
    Json::Value param;
    param["udid"] = udid;
    HttpFetch::Result r =
        HttpFetch::get(HttpFetch::apiUrl(httpBase + "/api", "VisitLogin", param, 0));
    Json::Value answer;
    if (!r.bOk || !server::JsonText::parseObject(r.strBody, answer)) return 0;
    return answer["data"]["uid"].asInt();
}

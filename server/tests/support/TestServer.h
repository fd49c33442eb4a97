#pragma once
#include "app/ServerApp.h"
#include "core/ServerOptions.h"

#include <json/json.h>
#include <map>
#include <string>
#include <thread>

// A whole tessaly-server on free loopback ports and a fresh data directory, run on its own
// thread; stopped (and the directory removed unless kept) when destroyed.
class TestServer {
public:
    // Options for tests: loopback, free ports, no bots, no bot delay, a fixed seed.
    static server::ServerOptions testOptions();

    // settings, when given, go to settings.json of a fresh data directory before the start.
    explicit TestServer(server::ServerOptions options = testOptions(), std::string dataDir = "",
                        const Json::Value& settings = Json::Value());
    explicit TestServer(const Json::Value& settings) : TestServer(testOptions(), "", settings) {}
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool ok() const { return m_bOk; }
    int gamePort() const { return m_app.gamePort(); }
    std::string httpBase() const;
    std::string httpsBase() const;
    const std::string& dataDir() const { return m_strDataDir; }
    // A user made through the API's guest login; its uid. Its session key is kept for the
    // requests below.
    int guestLogin(const std::string& udid);
    // The same against any server's HTTP base ("http://host:port"); 0 when it failed. The
    // login's session key goes to pKey when given.
    static int guestLoginAt(const std::string& httpBase, const std::string& udid,
                            std::string* pKey = nullptr);
    // The session key of the last login of uid ("" before one).
    std::string keyOf(int uid) const;
    // An "/api" URL in the client's form that carries uid's session key.
    std::string apiUrl(const std::string& action, const Json::Value& param, int uid) const;
    // A check-in, create or enter request of uid with its session key.
    Json::Value lobbyRequest(int cmd, int uid, int roomId = 0) const;

private:
    server::ServerApp m_app;
    std::string m_strDataDir;
    bool m_bOk = false;
    bool m_bKeep = false;
    std::thread m_thread;
    std::map<int, std::string> m_mapKeys;
};

#pragma once
#include "app/ServerApp.h"
#include "core/ServerOptions.h"

#include <string>
#include <thread>

// A whole tessaly-server on free loopback ports and a fresh data directory, run on its own
// thread; stopped (and the directory removed unless kept) when destroyed.
class TestServer {
public:
    // Options for tests: loopback, free ports, no bots, no bot delay, a fixed seed.
    static server::ServerOptions testOptions();

    explicit TestServer(server::ServerOptions options = testOptions(), std::string dataDir = "");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool ok() const { return m_bOk; }
    int gamePort() const { return m_app.gamePort(); }
    std::string httpBase() const;
    std::string httpsBase() const;
    const std::string& dataDir() const { return m_strDataDir; }
    // A user made through the API's guest login; its uid.
    int guestLogin(const std::string& udid) const;
    // The same against any server's HTTP base ("http://host:port"); 0 when it failed.
    static int guestLoginAt(const std::string& httpBase, const std::string& udid);

private:
    server::ServerApp m_app;
    std::string m_strDataDir;
    bool m_bOk = false;
    bool m_bKeep = false;
    std::thread m_thread;
};

// The fault proxy: listens on a local port, opens one connection to the game server for every
// client that connects and forwards the frames both ways (ProxyLink), cutting connections on
// purpose: each link at a random moment of its life, and right after the server's offer,
// discard or dissolution vote request has reached the client, each with its own chance. The
// random draws come from one seeded generator.
#pragma once

#include "ProxyLog.h"

#include <map>
#include <memory>
#include <random>
#include <string>

struct event;
struct event_base;
struct evconnlistener;

struct FaultProxySettings {
    int m_nListenPort = 0; // 0: a free port
    std::string m_strTargetHost = "127.0.0.1";
    int m_nTargetPort = 0;
    unsigned m_nSeed = 1;
    // Each link lives a random time in this range before a random cut; a maximum of 0 never
    // cuts at random.
    int m_nMinLifeMs = 2000;
    int m_nMaxLifeMs = 8000;
    // Or, with a maximum above 0, a random number of frames forwarded (either way) in this
    // range: the cut then follows what the link carries, not the machine's speed.
    int m_nMinLifeFrames = 0;
    int m_nMaxLifeFrames = 0;
    double m_fOfferChance = 0.1;
    double m_fDiscardChance = 0.05;
    double m_fVoteChance = 1.0;
    std::string m_strLogFile;
};

class ProxyLink;

class FaultProxy {
public:
    // Null with strError when the port, the log file or the event loop cannot be had.
    static std::unique_ptr<FaultProxy> create(const FaultProxySettings& settings,
                                              std::string& strError);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const { return m_nPort; }
    // Runs until SIGINT or SIGTERM.
    void run();

    // For the links.
    const FaultProxySettings& settings() const { return m_settings; }
    ProxyLog& log() { return m_log; }
    bool chance(double fProbability);
    void remove(int nLink);

private:
    explicit FaultProxy(const FaultProxySettings& settings);
    bool listen(std::string& strError);
    bool catchSignals();
    int drawLifeMs();
    int drawLifeFrames();
    static void onAccept(evconnlistener* pListener, int nFd, struct sockaddr* pAddress, int nLen,
                         void* pContext);

    FaultProxySettings m_settings;
    ProxyLog m_log;
    std::mt19937 m_random;
    event_base* m_pBase = nullptr;
    evconnlistener* m_pListener = nullptr;
    event* m_arrSignals[2] = {nullptr, nullptr};
    int m_nPort = 0;
    int m_nNextLink = 1;
    std::map<int, std::unique_ptr<ProxyLink>> m_links;
};

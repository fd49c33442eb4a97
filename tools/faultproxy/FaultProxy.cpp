/*
 * Runs the listener, the two signal events and every link on one libevent loop. create() builds
 * the object step by step, and run() then dispatches callbacks until a signal breaks the loop.
 * onAccept() numbers each client, draws its life and keeps the link in m_links; the link calls
 * remove() when it ends. Everything happens on the thread inside run(), so the generator and the
 * map need no locks.
 */
#include "FaultProxy.h"

#include "ProxyLink.h"

#include <event2/event.h>
#include <event2/listener.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>

FaultProxy::FaultProxy(const FaultProxySettings& settings)
    : m_settings(settings), m_random(settings.m_nSeed)
{
}

FaultProxy::~FaultProxy()
{
    // Links hold bufferevents and timers made on m_pBase, so they go first and the base goes last.
    m_links.clear();
    for (event* pSignal : m_arrSignals)
        if (pSignal != nullptr) event_free(pSignal);
    if (m_pListener != nullptr) evconnlistener_free(m_pListener);
    if (m_pBase != nullptr) event_base_free(m_pBase);
}

std::unique_ptr<FaultProxy> FaultProxy::create(const FaultProxySettings& settings,
                                               std::string& strError)
{
    // The constructor is private, which rules out make_unique. On an early return the destructor
    // frees what exists so far and skips pointers still null.
    std::unique_ptr<FaultProxy> pProxy(new FaultProxy(settings));
    if (!settings.m_strLogFile.empty() && !pProxy->m_log.open(settings.m_strLogFile)) {
        strError = "cannot write " + settings.m_strLogFile;
        return nullptr;
    }
    pProxy->m_pBase = event_base_new();
    if (pProxy->m_pBase == nullptr) {
        strError = "no event loop";
        return nullptr;
    }
    if (!pProxy->listen(strError)) return nullptr;
    if (!pProxy->catchSignals()) {
        strError = "cannot catch signals";
        return nullptr;
    }
    return pProxy;
}

bool FaultProxy::listen(std::string& strError)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(m_settings.m_nListenPort));
    m_pListener = evconnlistener_new_bind(m_pBase, &FaultProxy::onAccept, this,
                                          LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE, -1,
                                          reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (m_pListener == nullptr) {
        strError = "cannot listen on port " + std::to_string(m_settings.m_nListenPort);
        return false;
    }
    // With port 0 the system picks the port, so the bound address is read back to give port() the
    // real number.
    socklen_t nLen = sizeof address;
    getsockname(evconnlistener_get_fd(m_pListener), reinterpret_cast<sockaddr*>(&address), &nLen);
    m_nPort = ntohs(address.sin_port);
    return true;
}

bool FaultProxy::catchSignals()
{
    const int arrSignals[2] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; ++i) {
        m_arrSignals[i] = evsignal_new(
            m_pBase, arrSignals[i],
            [](evutil_socket_t, short, void* pBase) {
                event_base_loopbreak(static_cast<event_base*>(pBase));
            },
            m_pBase);
        if (m_arrSignals[i] == nullptr || event_add(m_arrSignals[i], nullptr) != 0) return false;
    }
    return true;
}

void FaultProxy::run() { event_base_dispatch(m_pBase); }

bool FaultProxy::chance(double fProbability)
{
    // The draw lies in [0, 1), so a probability of 0 never hits and 1 always does.
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < fProbability;
}

int FaultProxy::drawLifeMs()
{
    if (m_settings.m_nMaxLifeMs <= 0) return 0;
    // Both ends are included, and the minimum must not exceed the maximum.
    return std::uniform_int_distribution<int>(m_settings.m_nMinLifeMs,
                                              m_settings.m_nMaxLifeMs)(m_random);
}

int FaultProxy::drawLifeFrames()
{
    if (m_settings.m_nMaxLifeFrames <= 0) return 0;
    return std::uniform_int_distribution<int>(m_settings.m_nMinLifeFrames,
                                              m_settings.m_nMaxLifeFrames)(m_random);
}

void FaultProxy::remove(int nLink)
{
    // A link asks for its end from inside its own callbacks: free it once they have returned.
    auto it = m_links.find(nLink);
    if (it == m_links.end()) return;
    // release() keeps erase() from deleting the link; the one-shot event, which has no delay,
    // deletes it on a later pass of the loop.
    ProxyLink* pLink = it->second.release();
    m_links.erase(it);
    event_base_once(
        m_pBase, -1, EV_TIMEOUT,
        [](evutil_socket_t, short, void* p) { delete static_cast<ProxyLink*>(p); }, pLink, nullptr);
}

void FaultProxy::onAccept(evconnlistener*, int nFd, sockaddr*, int, void* pContext)
{
    auto* pProxy = static_cast<FaultProxy*>(pContext);
    const int nId = pProxy->m_nNextLink++;
    auto pLink = std::make_unique<ProxyLink>(*pProxy, pProxy->m_pBase, nId, nFd);
    // The link is not in m_links yet, so a remove() from inside start() finds nothing and pLink
    // alone destroys it here.
    if (!pLink->start(pProxy->drawLifeMs(), pProxy->drawLifeFrames())) return;
    pProxy->m_links[nId] = std::move(pLink);
}

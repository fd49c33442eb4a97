/*
 * Relays frames between two bufferevents and decides when to end the pair. onRead() hands either
 * side to forward(), which decodes, re-encodes and queues each frame, then checks the frame budget
 * and, for server messages, the triggers. A trigger goes through cutAfterFlush() and normally
 * onFlushed(), while the timer and the frame budget call cut() directly. Cuts and disconnects both
 * end in close(), which frees the sockets and leaves deletion to the proxy, so code that may have
 * closed the link must not touch the bufferevents afterwards.
 */
#include "ProxyLink.h"

#include "FaultProxy.h"

#include "wire/TcpFrame.h"
#include "wire/TcpMessageCodes.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>

#include <json/reader.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <memory>

namespace {

// Only an object passes, because cmdOf() looks a member up by name, which jsoncpp does not allow
// on an array or a number.
bool parse(const std::string& strPayload, Json::Value& msg)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strErrors;
    return pReader->parse(strPayload.data(), strPayload.data() + strPayload.size(), &msg,
                          &strErrors) &&
        msg.isObject();
}

int cmdOf(const Json::Value& msg)
{
    // A missing or non-integer code becomes 0: {"cmd":7} yields 7, {"cmd":"7"} yields 0.
    const Json::Value& cmd = msg["cmd"];
    return cmd.isInt() ? cmd.asInt() : 0;
}

bool isOffer(int nCmd)
{
    return nCmd == TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ ||
        nCmd == TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ ||
        nCmd == TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG ||
        nCmd == TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU;
}

} // namespace

ProxyLink::ProxyLink(FaultProxy& proxy, event_base* pBase, int nId, evutil_socket_t nClientFd)
    : m_proxy(proxy), m_nId(nId)
{
    m_pClient = bufferevent_socket_new(pBase, nClientFd, BEV_OPT_CLOSE_ON_FREE);
    // There is no descriptor yet; -1 lets bufferevent_socket_connect() create the socket in
    // start().
    m_pServer = bufferevent_socket_new(pBase, -1, BEV_OPT_CLOSE_ON_FREE);
    m_pLifeTimer = evtimer_new(pBase, &ProxyLink::onLifeOver, this);
}

ProxyLink::~ProxyLink()
{
    if (m_pLifeTimer != nullptr) event_free(m_pLifeTimer);
    if (m_pClient != nullptr) bufferevent_free(m_pClient);
    if (m_pServer != nullptr) bufferevent_free(m_pServer);
}

bool ProxyLink::start(int nLifeMs, int nLifeFrames)
{
    m_nFramesLeft = nLifeFrames;
    if (m_pClient == nullptr || m_pServer == nullptr || m_pLifeTimer == nullptr) return false;
    const FaultProxySettings& settings = m_proxy.settings();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(settings.m_nTargetPort));
    // Takes a numeric IPv4 address only; a host name such as localhost makes start() fail.
    if (inet_pton(AF_INET, settings.m_strTargetHost.c_str(), &address.sin_addr) != 1) return false;
    for (bufferevent* pBev : {m_pClient, m_pServer}) {
        bufferevent_setcb(pBev, &ProxyLink::onRead, nullptr, &ProxyLink::onEvent, this);
        bufferevent_enable(pBev, EV_READ | EV_WRITE);
    }
    if (bufferevent_socket_connect(m_pServer, reinterpret_cast<sockaddr*>(&address),
                                   sizeof address) != 0)
        return false;
    if (nLifeMs > 0) {
        // For example, 2500 ms becomes 2 s and 500000 us.
        const timeval life{nLifeMs / 1000, (nLifeMs % 1000) * 1000};
        evtimer_add(m_pLifeTimer, &life);
    }
    return true;
}

void ProxyLink::onRead(bufferevent* pBev, void* pContext)
{
    auto* pLink = static_cast<ProxyLink*>(pContext);
    pLink->forward(pBev == pLink->m_pClient);
}

void ProxyLink::onEvent(bufferevent* pBev, short nWhat, void* pContext)
{
    // A completed connect is reported here too and needs no action.
    if ((nWhat & (BEV_EVENT_EOF | BEV_EVENT_ERROR)) == 0) return;
    auto* pLink = static_cast<ProxyLink*>(pContext);
    if (pLink->m_bClosed) return;
    pLink->m_proxy.log().closed(pLink->m_nId, pBev == pLink->m_pClient ? "client" : "server");
    pLink->close();
}

void ProxyLink::onFlushed(bufferevent*, void* pContext)
{
    auto* pLink = static_cast<ProxyLink*>(pContext);
    if (pLink->m_pPendingCut != nullptr) pLink->cut(pLink->m_pPendingCut);
}

void ProxyLink::onLifeOver(evutil_socket_t, short, void* pContext)
{
    auto* pLink = static_cast<ProxyLink*>(pContext);
    // A cut already waiting for its flush keeps its own reason.
    if (pLink->m_pPendingCut == nullptr) pLink->cut("random");
}

void ProxyLink::forward(bool bFromClient)
{
    bufferevent* pFrom = bFromClient ? m_pClient : m_pServer;
    bufferevent* pTo = bFromClient ? m_pServer : m_pClient;
    TcpFrameDecoder& decoder = bFromClient ? m_fromClient : m_fromServer;
    char buffer[16384];
    for (std::size_t nRead; (nRead = bufferevent_read(pFrom, buffer, sizeof buffer)) > 0;)
        decoder.feed(buffer, nRead);
    std::string strPayload;
    while (m_pPendingCut == nullptr && !m_bClosed) {
        const TcpFrame::FRAME_STATE eState = decoder.next(strPayload);
        if (eState == TcpFrame::FRAME_TOO_LONG) return cut("unframed");
        if (eState != TcpFrame::FRAME_COMPLETE) return;
        Json::Value msg;
        // A payload that cannot be parsed is still forwarded, and recorded as code 0.
        const int nCmd = parse(strPayload, msg) ? cmdOf(msg) : 0;
        const std::string strFrame = TcpFrame::encodeFrame(strPayload);
        bufferevent_write(pTo, strFrame.data(), strFrame.size());
        (bFromClient ? m_nLastToServer : m_nLastToClient) = nCmd;
        // Both directions share this count. Starting from 3, the third frame brings it to 0 and
        // cuts at once, before that frame's snapshot or trigger is looked at. A start of 0 fails
        // the first test, so it never cuts.
        if (m_nFramesLeft > 0 && --m_nFramesLeft == 0) return cut("random");
        if (bFromClient) continue;
        if (nCmd == TcpCmd::SRV_REBIND) m_proxy.log().snapshot(m_nId, msg);
        if (const char* pReason = triggerOf(nCmd)) cutAfterFlush(pReason);
    }
}

const char* ProxyLink::triggerOf(int nCmd)
{
    const FaultProxySettings& settings = m_proxy.settings();
    // The chance is drawn only after the code matches, so other messages leave the random sequence
    // untouched.
    if (isOffer(nCmd) && m_proxy.chance(settings.m_fOfferChance)) return "offer";
    if (nCmd == TcpCmd::SRV_OUT_ONE_MJ && m_proxy.chance(settings.m_fDiscardChance))
        return "discard";
    if (nCmd == TcpCmd::SRV_DISSOLUTION_REQ && m_proxy.chance(settings.m_fVoteChance))
        return "vote";
    return nullptr;
}

void ProxyLink::cutAfterFlush(const char* pReason)
{
    // Nothing more moves either way; the cut follows once the client has the last frame.
    m_pPendingCut = pReason;
    bufferevent_disable(m_pClient, EV_READ);
    bufferevent_disable(m_pServer, EV_READ);
    // With nothing queued there may be no write callback to wait for.
    if (evbuffer_get_length(bufferevent_get_output(m_pClient)) == 0) return cut(pReason);
    // The flush callback is installed only now, so ordinary drains of the output do not call it.
    // Writing stays enabled, which lets the last frame out.
    bufferevent_setcb(m_pClient, &ProxyLink::onRead, &ProxyLink::onFlushed, &ProxyLink::onEvent,
                      this);
}

void ProxyLink::cut(const char* pReason)
{
    if (m_bClosed) return;
    m_proxy.log().cut(m_nId, pReason, m_nLastToClient, m_nLastToServer);
    close();
}

void ProxyLink::close()
{
    // Callers test this flag first, since a second pass would free null bufferevents. Stopping the
    // timer keeps onLifeOver() from running before the deferred delete.
    m_bClosed = true;
    evtimer_del(m_pLifeTimer);
    // Both sockets at once; the link itself goes once its callbacks have returned.
    bufferevent_free(m_pClient);
    bufferevent_free(m_pServer);
    // Null pointers keep the destructor from freeing the bufferevents again.
    m_pClient = nullptr;
    m_pServer = nullptr;
    m_proxy.remove(m_nId);
}

#include "Tcp/TcpClient.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/thread.h>
#include <json/writer.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "Tcp/MsgCheckerArg.h"
#include "Tcp/TcpDispatchTarget.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMessageCmd.h"
#include "Tcp/TcpMsg.h"
#include "Tcp/TcpMsgReceiver.h"
#include "Tcp/TcpSelfConnect.h"
#include "Tcp/TcpStatusTarget.h"
#include "Utility/LogUtility.h"
#include "engine/scene/Director.h"
#include "wire/TcpMessageCodes.h"

namespace {

void useLibeventThreads()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { evthread_use_pthreads(); });
}

// Null when the name does not resolve; the caller frees the list.
evutil_addrinfo* resolve(const std::string& strHost, int nPort)
{
    evutil_addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    evutil_addrinfo* pResult = nullptr;
    const std::string strPort = std::to_string(nPort);
    const int nError = evutil_getaddrinfo(strHost.c_str(), strPort.c_str(), &hints, &pResult);
    if (nError != 0 || !pResult) {
        TLOG_ERROR("###### TCP could not resolve %s:%d (%s), trying again", strHost.c_str(), nPort,
                   evutil_gai_strerror(nError));
        if (pResult) {
            evutil_freeaddrinfo(pResult);
        }
        return nullptr;
    }
    return pResult;
}

} // namespace

TcpClient* TcpClient::create(const TcpClientSettings& settings)
{
    TcpClient* pClient = new (std::nothrow) TcpClient(settings);
    if (!pClient || !pClient->Node::init() || !pClient->isReady()) {
        delete pClient;
        return nullptr;
    }
    pClient->autorelease();
    return pClient;
}

TcpClient::TcpClient(const TcpClientSettings& settings)
    : m_settings(settings), m_reader(settings.m_nMaxFrameLength),
      m_pStatusTarget(TcpStatusTarget::create(this)),
      m_pDispatchTarget(TcpDispatchTarget::create(this)),
      m_pScheduler(engine::Director::getInstance()->getScheduler()),
      m_pAlive(std::make_shared<bool>(true))
{
}

bool TcpClient::isReady() const { return m_pStatusTarget && m_pDispatchTarget; }

TcpClient::~TcpClient()
{
    *m_pAlive = false;
    stopThreads();
    m_pScheduler->unscheduleAllForTarget(this);
    cancelCheckers();
    if (m_pStatusTarget) {
        m_pStatusTarget->stop();
        m_pStatusTarget->release();
    }
    if (m_pDispatchTarget) {
        m_pDispatchTarget->stop();
        m_pDispatchTarget->release();
    }
    for (auto& posted : m_vecPostedInPass) {
        posted.first->release();
    }
    drainQueues();
}

void TcpClient::init(std::string host, int port, int uid)
{
    if (m_eventThread.joinable()) {
        TLOG_ERROR("###### TcpClient::init called again, ignored");
        return;
    }
    m_strHost = std::move(host);
    m_nPort = port;
    m_nUid = uid;
    m_eStatus = STATUS_CONNECTING;
    m_pScheduler->scheduleUpdate(this, 0, true, [this](float dt) { onSocketDataDispatch(dt); });
    m_bStop = false;
    useLibeventThreads();
    m_eventThread = std::thread(&TcpClient::eventThread, this);
    m_requestThread = std::thread(&TcpClient::requestThread, this);
    m_receiveThread = std::thread(&TcpClient::receiveThread, this);
    m_pStatusTarget->start();
}

void TcpClient::xorData(char* data, int len)
{
    TcpFrame::xorData(data, len > 0 ? static_cast<std::size_t>(len) : 0);
}

void TcpClient::xorData(std::string& data) { TcpFrame::xorData(data); }

std::int64_t TcpClient::nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- event thread ----------------------------------------------------------------------

void TcpClient::eventThread(TcpClient* pSelf)
{
    TLOG_MESSAGE("####################                  TCP eventThread");
    while (!pSelf->m_bStop) {
        if (pSelf->runConnectionTurn()) {
            pSelf->pauseBeforeReconnect();
        }
    }
}

// One connection attempt; false when the next one may follow at once.
bool TcpClient::runConnectionTurn()
{
    TLOG_DEBUG("####################       eventThread init ");
    m_pReadCheckEvent = nullptr;
    event_base* pBase = event_base_new();
    if (!pBase) {
        TLOG_ERROR("####################        TCP Could not initialize libevent!");
        return false;
    }
    // A name that does not resolve (no network yet) is retried like a failed connect.
    evutil_addrinfo* pAddr = resolve(m_strHost, m_nPort);
    if (!pAddr) {
        event_base_free(pBase);
        return true;
    }
    evthread_make_base_notifiable(pBase);
    bufferevent* pBev =
        bufferevent_socket_new(pBase, -1, BEV_OPT_CLOSE_ON_FREE | BEV_OPT_THREADSAFE);
    if (pBev && publishConnection(pBase, pBev)) {
        bufferevent_setcb(pBev, readCallback, nullptr, eventCallback, this);
        runConnected(pBase, pBev, pAddr);
    }
    evutil_freeaddrinfo(pAddr);
    releaseConnection(pBase, pBev);
    return true;
}

// Makes the handles visible to the request thread and to a stop; false when stopping.
bool TcpClient::publishConnection(event_base* pBase, bufferevent* pBev)
{
    std::lock_guard<std::mutex> lock(m_eventMutex);
    if (m_bStop) {
        return false;
    }
    m_pEventBase = pBase;
    m_pEventBuf = pBev;
    return true;
}

void TcpClient::runConnected(event_base* pBase, bufferevent* pBev, const evutil_addrinfo* pAddr)
{
    if (bufferevent_socket_connect(pBev, pAddr->ai_addr, static_cast<int>(pAddr->ai_addrlen)) < 0) {
        TLOG_ERROR("######################  TCP  Could not connect!");
        return;
    }
    bufferevent_enable(pBev, EV_READ | EV_WRITE);
    m_pHeartbeatEvent = evtimer_new(pBase, heartbeatCallback, this);
    armTimer(m_pHeartbeatEvent, std::chrono::microseconds(m_settings.m_heartbeatInterval).count());
    event_base_dispatch(pBase);
    TLOG_DEBUG("####################        event_base_dispatch end");
}

void TcpClient::releaseConnection(event_base* pBase, bufferevent* pBev)
{
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        if (pBev) {
            bufferevent_free(pBev);
        }
        m_pEventBuf = nullptr;
        m_pEventBase = nullptr;
    }
    for (event** ppTimer : {&m_pHeartbeatEvent, &m_pReadCheckEvent}) {
        if (*ppTimer) {
            event_free(*ppTimer);
            *ppTimer = nullptr;
        }
    }
    event_base_free(pBase);
}

void TcpClient::pauseBeforeReconnect()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseCondition.wait_for(lock, m_settings.m_reconnectPause, [this] { return m_bStop.load(); });
}

void TcpClient::eventCallback(bufferevent*, short nEvents, void* pContext)
{
    TcpClient* pSelf = static_cast<TcpClient*>(pContext);
    if (nEvents & BEV_EVENT_CONNECTED) {
        pSelf->onConnected();
    } else {
        pSelf->onConnectionEnded(nEvents);
    }
}

void TcpClient::onConnected()
{
    if (isConnectedToItself(bufferevent_getfd(m_pEventBuf))) {
        TLOG_ERROR("###### TCP connected to itself (no server on the port), trying again");
        dropConnection();
        return;
    }
    m_eStatus = STATUS_CONNECTED;
    TLOG_ERROR("TCP Connection connected resume TcpStatusTarget");
    wakeStatusTarget();
    m_nLastReceivedMs = nowMillis();
    TLOG_MESSAGE("TCP connected");
    if (!m_pReadCheckEvent) {
        m_pReadCheckEvent = evtimer_new(m_pEventBase, readCheckCallback, this);
    }
    armTimer(m_pReadCheckEvent, m_settings.m_readCheckInterval.count());
}

void TcpClient::onConnectionEnded(short nEvents)
{
    if (nEvents & BEV_EVENT_EOF) {
        TLOG_ERROR("###########     TCP Connection closed");
    } else if (nEvents & BEV_EVENT_ERROR) {
        TLOG_ERROR("TCP Got an error on the connection: %s", std::strerror(errno));
    }
    dropConnection();
}

// Ends this connection: no more reading, no timers, the loop ends and the event thread
// reconnects after its pause.
void TcpClient::dropConnection()
{
    deleteTimers();
    bufferevent_disable(m_pEventBuf, EV_READ | EV_WRITE);
    markClosed();
    event_base_loopexit(m_pEventBase, nullptr);
}

// Only the first transition into closed is reported.
void TcpClient::markClosed()
{
    if (m_eStatus.exchange(STATUS_CLOSED) != STATUS_CLOSED) {
        wakeStatusTarget();
    }
}

void TcpClient::deleteTimers()
{
    if (m_pHeartbeatEvent) {
        event_del(m_pHeartbeatEvent);
    }
    if (m_pReadCheckEvent) {
        event_free(m_pReadCheckEvent);
        m_pReadCheckEvent = nullptr;
    }
}

void TcpClient::armTimer(event* pTimer, long nMicros)
{
    if (!pTimer) {
        return;
    }
    timeval interval{};
    interval.tv_sec = nMicros / 1000000;
    interval.tv_usec = nMicros % 1000000;
    evtimer_add(pTimer, &interval);
}

void TcpClient::readCallback(bufferevent*, void* pContext)
{
    static_cast<TcpClient*>(pContext)->runReadProcedure();
}

void TcpClient::readCheckCallback(evutil_socket_t, short, void* pContext)
{
    TcpClient* pSelf = static_cast<TcpClient*>(pContext);
    pSelf->armTimer(pSelf->m_pReadCheckEvent, pSelf->m_settings.m_readCheckInterval.count());
    pSelf->runReadProcedure();
}

void TcpClient::runReadProcedure()
{
    m_eStatus = STATUS_CONNECTED;
    m_freeList.freeAll();
    if (m_reader.read(bufferevent_get_input(m_pEventBuf), *this) ==
        TcpFrameReader::READ_PROTOCOL_ERROR) {
        dropConnection();
    }
}

void TcpClient::onFrameData() { m_nLastReceivedMs = nowMillis(); }

void TcpClient::onFrameMessage(Json::Value* pMessage)
{
    if (m_bStop) {
        delete pMessage;
        return;
    }
    m_receiveQueue.Put(pMessage);
}

void TcpClient::heartbeatCallback(evutil_socket_t, short, void* pContext)
{
    TcpClient* pSelf = static_cast<TcpClient*>(pContext);
    pSelf->armTimer(pSelf->m_pHeartbeatEvent,
                    std::chrono::microseconds(pSelf->m_settings.m_heartbeatInterval).count());
    if (pSelf->m_eStatus == STATUS_CONNECTED) {
        pSelf->checkSilence();
    }
}

void TcpClient::checkSilence()
{
    const std::int64_t nSilenceMs = nowMillis() - m_nLastReceivedMs;
    if (nSilenceMs <= m_settings.m_heartbeatSilence.count()) {
        return;
    }
    if (nSilenceMs > m_settings.m_dropSilence.count()) {
        event_del(m_pHeartbeatEvent);
        event_base_loopexit(m_pEventBase, nullptr);
        TLOG_DEBUG("##############      event_base_loopexit");
        return;
    }
    Json::Value heartbeat;
    heartbeat["cmd"] = TcpCmd::HEARTBEAT;
    postMsgNoResponse(TcpMsg::createMsg(Json::StyledWriter().write(heartbeat).c_str()));
}

// ---- request and receive threads -------------------------------------------------------

void TcpClient::requestThread(TcpClient* pSelf)
{
    TLOG_MESSAGE("requestThread IS BEGIN.......................");
    pSelf->runRequests();
    TLOG_MESSAGE("requestThread IS QUIT.......................");
}

void TcpClient::runRequests()
{
    while (!m_bStop) {
        TcpMsg* pMsg = nullptr;
        m_requestQueue.Take(pMsg);
        if (!pMsg) {
            continue; // the wake-up of a stop
        }
        if (sendRequest(pMsg)) {
            TLOG_MESSAGE("TCP sent message:%s", pMsg->getText().c_str());
        }
        pMsg->release();
    }
}

bool TcpClient::sendRequest(const TcpMsg* pMsg)
{
    std::lock_guard<std::mutex> lock(m_eventMutex);
    if (m_eStatus != STATUS_CONNECTED || !m_pEventBuf) {
        TLOG_MESSAGE("############  requestThread sleep  m_eStatus:%d, m_pEventBuf: %p",
                     m_eStatus.load(), static_cast<void*>(m_pEventBuf));
        return false;
    }
    if (pMsg->getText().empty()) {
        return false;
    }
    m_strFrame.clear();
    TcpFrame::appendFrame(pMsg->getText(), m_strFrame);
    bufferevent_write(m_pEventBuf, m_strFrame.data(), m_strFrame.size());
    bufferevent_flush(m_pEventBuf, EV_WRITE, BEV_NORMAL);
    return true;
}

void TcpClient::receiveThread(TcpClient* pSelf)
{
    TLOG_MESSAGE("ReceiveThread IS BEGIN.......................");
    pSelf->runReceives();
    TLOG_MESSAGE("ReceiveThread IS Quit.......................");
}

void TcpClient::runReceives()
{
    while (!m_bStop) {
        Json::Value* pMessage = nullptr;
        m_receiveQueue.Take(pMessage);
        if (!pMessage) {
            continue; // the wake-up of a stop
        }
        m_book.appendMessage(pMessage);
        wakeDispatch();
    }
}

void TcpClient::wakeDispatch()
{
    std::shared_ptr<bool> pAlive = m_pAlive;
    m_pScheduler->performFunctionInMainThread([this, pAlive] {
        if (*pAlive) {
            m_pScheduler->resumeTarget(this);
        }
    });
}

void TcpClient::wakeStatusTarget()
{
    std::shared_ptr<bool> pAlive = m_pAlive;
    m_pScheduler->performFunctionInMainThread([this, pAlive] {
        if (*pAlive) {
            m_pStatusTarget->wake();
        }
    });
}

// ---- sending (any thread for postMsgNoResponse, main thread for postMsg) ---------------

void TcpClient::postMsgNoResponse(TcpMsg* msg)
{
    if (!msg) {
        return;
    }
    if (m_eStatus != STATUS_CONNECTED) {
        TLOG_MESSAGE(
            "###########   postMsgNoResponse m_eStatus != STATUS_CONNECTED\xEF\xBC\x8C msg:%s",
            msg->getText().c_str());
        msg->release();
        return;
    }
    msg->setExpectAnswer(false);
    msg->setHolders(1);
    m_requestQueue.Put(msg);
}

void TcpClient::postMsg(TcpMsg* msg, const TcpMsgCallback& callback, bool alsoDeliver)
{
    if (!msg) {
        return;
    }
    MsgCheckerArg* pChecker =
        m_eStatus == STATUS_CONNECTED ? MsgCheckerArg::create(callback, msg, this) : nullptr;
    if (!pChecker) {
        Json::Value null;
        if (callback) {
            callback(false, msg, null);
        }
        msg->release();
        return;
    }
    msg->setAlsoDeliver(alsoDeliver);
    msg->setHolders(2); // the request thread and the checker
    m_setCheckers.insert(pChecker);
    pChecker->start(m_settings.m_fAnswerTimeout);
    m_requestQueue.Put(msg);
    addPending(msg, callback);
}

void TcpClient::addPending(TcpMsg* pMsg, const TcpMsgCallback& callback)
{
    if (m_bDispatching) {
        m_vecPostedInPass.emplace_back(pMsg, callback);
    } else {
        m_book.addPending(pMsg, callback);
    }
}

void TcpClient::removeMessage(TcpMsg* msg)
{
    if (!msg) {
        return;
    }
    std::erase_if(m_vecPostedInPass, [msg](const auto& posted) { return posted.first == msg; });
    m_book.removePending(msg);
}

// ---- main-thread delivery --------------------------------------------------------------

void TcpClient::setMsgListener(TcpMsgReceiver* pReceiver)
{
    m_pReceiver = pReceiver;
    m_pDispatchTarget->dispatchTcpMessage();
}

void TcpClient::removeMsgListener(TcpMsgReceiver* pReceiver)
{
    if (m_pReceiver == pReceiver) {
        m_pReceiver = nullptr;
    }
}

void TcpClient::removeTcpEventCB(TcpEventCB* pListener)
{
    if (m_pTcpStatusCB == pListener) {
        m_pTcpStatusCB = nullptr;
    }
}

void TcpClient::onSocketDataDispatch(float)
{
    if (m_bDispatching) {
        return;
    }
    m_bDispatching = true;
    std::deque<Json::Value*> dequeMessages = m_book.takeMessages();
    std::deque<Json::Value*> dequeKept;
    std::vector<Json::Value*> vecDone;
    for (Json::Value* pMessage : dequeMessages) {
        if (deliverMessage(*pMessage)) {
            vecDone.push_back(pMessage);
        } else {
            dequeKept.push_back(pMessage);
        }
    }
    m_freeList.giveBack(vecDone);
    m_book.keepMessages(dequeKept);
    m_bDispatching = false;
    for (auto& posted : m_vecPostedInPass) {
        m_book.addPending(posted.first, posted.second);
    }
    m_vecPostedInPass.clear();
    m_pScheduler->pauseTarget(this);
}

// True when the message is done with (answered, consumed or discarded).
bool TcpClient::deliverMessage(Json::Value& message)
{
    int nCmd = 0;
    if (!readMessageCmd(message, nCmd)) {
        return true;
    }
    TcpRequestBook::Match match = m_book.matchAnswer(nCmd);
    if (match.m_pMsg) {
        if (!match.m_callback) {
            return true;
        }
        match.m_pMsg->setAnswered();
        if (*match.m_callback) {
            (*match.m_callback)(true, match.m_pMsg, message);
        }
        if (!match.m_pMsg->isAlsoDeliver()) {
            return true;
        }
    }
    return m_pReceiver && m_pReceiver->onNewMessageReceive(message);
}

void TcpClient::onRequestTimeout(MsgCheckerArg* pChecker, TcpMsg* pMsg)
{
    std::optional<TcpMsgCallback> callback = m_book.takeTimedOut(pMsg);
    if (callback && *callback) {
        Json::Value null;
        (*callback)(false, pMsg, null);
    }
    m_setCheckers.erase(pChecker);
    pMsg->release();
    pChecker->release();
}

// ---- teardown --------------------------------------------------------------------------

void TcpClient::stopThreads()
{
    if (!m_eventThread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_bStop = true;
        if (m_pEventBase) {
            event_base_loopexit(m_pEventBase, nullptr);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
    }
    m_pauseCondition.notify_all();
    m_eventThread.join();
    m_receiveQueue.Put(nullptr);
    m_receiveThread.join();
    m_requestQueue.Put(nullptr);
    m_requestThread.join();
}

void TcpClient::cancelCheckers()
{
    for (MsgCheckerArg* pChecker : m_setCheckers) {
        pChecker->cancel();
        pChecker->getMsg()->release();
        pChecker->release();
    }
    m_setCheckers.clear();
}

void TcpClient::drainQueues()
{
    while (!m_requestQueue.IsEmpty()) {
        TcpMsg* pMsg = nullptr;
        m_requestQueue.Take(pMsg);
        if (pMsg) {
            pMsg->release();
        }
    }
    while (!m_receiveQueue.IsEmpty()) {
        Json::Value* pMessage = nullptr;
        m_receiveQueue.Take(pMessage);
        delete pMessage;
    }
}

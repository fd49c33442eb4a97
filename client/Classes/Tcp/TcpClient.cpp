#include "Tcp/TcpClient.h"

#include <event2/buffer.h>
#include <event2/thread.h>
#include <json/writer.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "Tcp/MsgCheckerArg.h"
#include "Tcp/TcpDispatchTarget.h"
#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMsg.h"
#include "Tcp/TcpMsgReceiver.h"
#include "Tcp/TcpSelfConnect.h"
#include "Tcp/TcpStatusTarget.h"
#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "engine/scene/Director.h"
#include "wire/TcpMessageCodes.h"

namespace {

void useLibeventThreads()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { evthread_use_pthreads(); });
}

// Null when the name does not resolve.
AddrInfoPtr resolve(const std::string& strHost, int nPort)
{
    evutil_addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    evutil_addrinfo* pResult = nullptr;
    const std::string strPort = std::to_string(nPort);
    const int nError = evutil_getaddrinfo(strHost.c_str(), strPort.c_str(), &hints, &pResult);
    AddrInfoPtr pAddr(pResult);
    if (nError != 0 || !pAddr) {
        TLOG_ERROR("###### TCP could not resolve %s:%d (%s), trying again", strHost.c_str(), nPort,
                   evutil_gai_strerror(nError));
        return nullptr;
    }
    return pAddr;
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
    m_pReadCheckEvent.reset();
    EventBasePtr pBase(event_base_new());
    if (!pBase) {
        TLOG_ERROR("####################        TCP Could not initialize libevent!");
        return false;
    }
    // A name that does not resolve (no network yet) is retried like a failed connect.
    const AddrInfoPtr pAddr = resolve(m_strHost, m_nPort);
    if (!pAddr) {
        return true;
    }
    evthread_make_base_notifiable(pBase.get());
    BufferEventPtr pBev(
        bufferevent_socket_new(pBase.get(), -1, BEV_OPT_CLOSE_ON_FREE | BEV_OPT_THREADSAFE));
    if (pBev && publishConnection(pBase.get(), pBev.get())) {
        bufferevent_setcb(pBev.get(), readCallback, nullptr, eventCallback, this);
        runConnected(pBase.get(), pBev.get(), pAddr.get());
    }
    releaseConnection(std::move(pBase), std::move(pBev));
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
    m_pReadCheckEvent.reset(evtimer_new(pBase, readCheckCallback, this));
    m_pHeartbeatEvent.reset(evtimer_new(pBase, heartbeatCallback, this));
    armTimer(m_pHeartbeatEvent.get(),
             std::chrono::microseconds(m_settings.m_heartbeatInterval).count());
    event_base_dispatch(pBase);
    TLOG_DEBUG("####################        event_base_dispatch end");
}

// The connection goes first, under the lock, so a request never writes to a freed handle; the
// timers and the base follow.
void TcpClient::releaseConnection(EventBasePtr pBase, BufferEventPtr pBev)
{
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        pBev.reset();
        m_pEventBuf = nullptr;
        m_pEventBase = nullptr;
    }
    m_bLive = false;
    m_pHeartbeatEvent.reset();
    m_pReadCheckEvent.reset();
    pBase.reset();
    m_valuePool.freeAll();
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
    m_bLive = true;
    m_reader.reset();
    m_eStatus = STATUS_CONNECTED;
    TLOG_ERROR("TCP Connection connected resume TcpStatusTarget");
    reportStatus(STATUS_CONNECTED);
    m_nLastReceivedMs = nowMillis();
    TLOG_MESSAGE("TCP connected");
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

// Ends this connection, whatever ended it (the peer, an error, silence, a bad frame): no more
// reading, no timers, the loss is reported, the loop ends and the event thread reconnects after
// its pause.
void TcpClient::dropConnection()
{
    m_bLive = false;
    deleteTimers();
    bufferevent_disable(m_pEventBuf, EV_READ | EV_WRITE);
    markClosed();
    event_base_loopexit(m_pEventBase, nullptr);
}

// Only the first transition into closed is reported: failed attempts after a loss are the
// same loss.
void TcpClient::markClosed()
{
    if (m_eStatus.exchange(STATUS_CLOSED) != STATUS_CLOSED) {
        reportStatus(STATUS_CLOSED);
    }
}

void TcpClient::reportStatus(int nStatus)
{
    if (m_pStatusTarget->post(nStatus)) {
        wakeStatusTarget();
    }
}

// Deleted, not freed: this may run inside one of their own callbacks.
void TcpClient::deleteTimers()
{
    for (event* pTimer : {m_pHeartbeatEvent.get(), m_pReadCheckEvent.get()}) {
        if (pTimer) {
            event_del(pTimer);
        }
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
    static_cast<TcpClient*>(pContext)->runReadProcedure();
}

// Bytes left in the input (a frame still arriving, or one the buffer could not take) are
// looked at again after the read-check interval; an empty input has nothing to pick up, so
// an idle connection sleeps until the socket or the heartbeat wakes it.
void TcpClient::runReadProcedure()
{
    if (!m_bLive) {
        return; // a pass queued before the drop
    }
    evbuffer* pInput = bufferevent_get_input(m_pEventBuf);
    TcpFrameReader::READ_RESULT eResult;
    {
        // The pass's lines reach the files in one write, before its messages are handed over.
        const LogUtility::FileBatch batch;
        eResult = m_reader.read(pInput, *this);
    }
    handOverPass();
    if (eResult == TcpFrameReader::READ_PROTOCOL_ERROR) {
        dropConnection();
        return;
    }
    event* pReadCheck = m_pReadCheckEvent.get();
    if (pReadCheck && evbuffer_get_length(pInput) > 0 && !evtimer_pending(pReadCheck, nullptr)) {
        armTimer(pReadCheck, m_settings.m_readCheckInterval.count());
    }
}

void TcpClient::onFrameData() { m_nLastReceivedMs = nowMillis(); }

// A delivered value, emptied: the parse that follows reuses its memory.
Json::Value* TcpClient::newMessageValue() { return m_valuePool.take(); }

void TcpClient::onFrameMessage(Json::Value* pMessage, int nCmd)
{
    m_vecPassMessages.push_back({pMessage, nCmd});
}

// The messages of one pass join the dispatch list together, in order, with at most one
// wake-up of the main thread for all of them.
void TcpClient::handOverPass()
{
    if (m_vecPassMessages.empty()) {
        return;
    }
    if (m_bStop) {
        for (const TcpReceived& received : m_vecPassMessages) {
            delete received.m_pValue; // stopping: nobody takes it any more
        }
        m_vecPassMessages.clear();
        return;
    }
    m_book.appendMessages(m_vecPassMessages);
    m_vecPassMessages.clear();
    if (!m_bDispatchWakePending.exchange(true)) {
        wakeDispatch();
    }
}

void TcpClient::heartbeatCallback(evutil_socket_t, short, void* pContext)
{
    TcpClient* pSelf = static_cast<TcpClient*>(pContext);
    pSelf->armTimer(pSelf->m_pHeartbeatEvent.get(),
                    std::chrono::microseconds(pSelf->m_settings.m_heartbeatInterval).count());
    pSelf->m_valuePool.freeAll(); // what the last messages left once the traffic stopped
    if (pSelf->m_eStatus == STATUS_CONNECTED) {
        pSelf->checkSilence();
    }
}

// A server silent for too long is a lost connection like any other, and reported as one.
void TcpClient::checkSilence()
{
    const std::int64_t nSilenceMs = nowMillis() - m_nLastReceivedMs;
    if (nSilenceMs <= m_settings.m_heartbeatSilence.count()) {
        return;
    }
    if (nSilenceMs > m_settings.m_dropSilence.count()) {
        dropConnection();
        TLOG_DEBUG("##############      event_base_loopexit");
        return;
    }
    Json::Value heartbeat;
    heartbeat["cmd"] = TcpCmd::HEARTBEAT;
    postMsgNoResponse(TcpMsg::createMsg(Json::StyledWriter().write(heartbeat).c_str()));
}

// ---- request thread and wake-ups -------------------------------------------------------

void TcpClient::requestThread(TcpClient* pSelf)
{
    TLOG_MESSAGE("requestThread IS BEGIN.......................");
    pSelf->runRequests();
    TLOG_MESSAGE("requestThread IS QUIT.......................");
}

void TcpClient::runRequests()
{
    TcpMsg* pMsg = nullptr;
    while (!m_bStop && m_requestQueue.Take(pMsg)) {
        if (sendRequest(pMsg)) {
            TLOG_MESSAGE("TCP sent message:%s",
                         LogMask::maskSecrets(pMsg->getText(), m_strSentMasked)
                             ? m_strSentMasked.c_str()
                             : pMsg->getText().c_str());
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

// The flag clears before the pass takes the dispatch list: a message appended after that
// finds the flag clear and sends a wake-up of its own.
void TcpClient::wakeDispatch()
{
    std::shared_ptr<bool> pAlive = m_pAlive;
    m_pScheduler->performFunctionInMainThread([this, pAlive] {
        if (*pAlive) {
            m_bDispatchWakePending = false;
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
    if (!m_requestQueue.Put(msg)) {
        msg->release(); // stopping
    }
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
    if (!m_requestQueue.Put(msg)) {
        msg->release(); // stopping: the request thread's hold
    }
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
    std::deque<TcpReceived> dequeMessages = m_book.takeMessages();
    std::deque<TcpReceived> dequeKept;
    std::vector<Json::Value*> vecDone;
    for (const TcpReceived& received : dequeMessages) {
        if (deliverMessage(received)) {
            vecDone.push_back(received.m_pValue);
        } else {
            dequeKept.push_back(received);
        }
    }
    // Given back at once: nothing of a delivered message waits for a later frame.
    m_valuePool.giveBack(vecDone);
    m_book.keepMessages(dequeKept);
    m_bDispatching = false;
    for (auto& posted : m_vecPostedInPass) {
        m_book.addPending(posted.first, posted.second);
    }
    m_vecPostedInPass.clear();
    m_pScheduler->pauseTarget(this);
}

// True when the message is done with (answered, consumed or discarded).
bool TcpClient::deliverMessage(const TcpReceived& received)
{
    Json::Value& message = *received.m_pValue;
    TcpRequestBook::Match match = m_book.matchAnswer(received.m_nCmd);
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

// Closing the request queue wakes the request thread, so the joins always end.
void TcpClient::stopThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_bStop = true;
        if (m_pEventBase) {
            event_base_loopexit(m_pEventBase, nullptr);
        }
    }
    m_requestQueue.Close();
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
    }
    m_pauseCondition.notify_all();
    for (std::thread* pThread : {&m_eventThread, &m_requestThread}) {
        if (pThread->joinable()) {
            pThread->join();
        }
    }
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

// After stopThreads: the queue is closed, so Take never blocks here.
void TcpClient::drainQueues()
{
    TcpMsg* pMsg = nullptr;
    while (m_requestQueue.Take(pMsg)) {
        pMsg->release();
    }
}

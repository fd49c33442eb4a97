/*
 * Holds received messages and pending requests under one mutex, with each request's callback in a
 * map keyed by its pointer. Messages leave as a whole list, and leftovers return at the front, so
 * arrival order survives. An answer and a time-out both look the request up in the pending list;
 * whichever comes first removes it, so the other finds nothing to call.
 */
#include "Tcp/TcpRequestBook.h"

#include <algorithm>

#include "Tcp/TcpMsg.h"

TcpRequestBook::~TcpRequestBook()
{
    // Undelivered messages are owned here and freed; pending requests are not.
    for (const TcpReceived& received : m_dequeDispatch) {
        delete received.m_pValue;
    }
}

void TcpRequestBook::appendMessages(std::vector<TcpReceived>& vecMessages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dequeDispatch.insert(m_dequeDispatch.end(), vecMessages.begin(), vecMessages.end());
    vecMessages.clear();
}

std::deque<TcpReceived> TcpRequestBook::takeMessages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::deque<TcpReceived> dequeTaken;
    dequeTaken.swap(m_dequeDispatch);
    return dequeTaken;
}

void TcpRequestBook::keepMessages(std::deque<TcpReceived>& dequeKept)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With 1 and 2 kept and 3 newly arrived, the list becomes 1, 2, 3.
    m_dequeDispatch.insert(m_dequeDispatch.begin(), dequeKept.begin(), dequeKept.end());
    dequeKept.clear();
}

void TcpRequestBook::addPending(TcpMsg* pMsg, const TcpMsgCallback& callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapCallbacks[pMsg] = callback;
    m_vecPending.push_back(pMsg);
}

void TcpRequestBook::removePending(TcpMsg* pMsg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase(m_vecPending, pMsg);
    m_mapCallbacks.erase(pMsg);
}

TcpRequestBook::Match TcpRequestBook::matchAnswer(int nCmd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Match match;
    match.m_pMsg = findAnswered(nCmd);
    if (match.m_pMsg) {
        // One message uses up one request: two pending requests sharing a code need two answers.
        std::erase(m_vecPending, match.m_pMsg);
        if (!match.m_pMsg->isAnswered()) {
            match.m_callback = takeCallback(match.m_pMsg);
        }
    }
    return match;
}

std::optional<TcpMsgCallback> TcpRequestBook::takeTimedOut(TcpMsg* pMsg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_vecPending.begin(), m_vecPending.end(), pMsg);
    // The list test comes first, so a pointer that is no longer pending is never dereferenced.
    if (it == m_vecPending.end() || pMsg->isAnswered()) {
        return std::nullopt;
    }
    m_vecPending.erase(it);
    return takeCallback(pMsg);
}

// Oldest request first, each request's codes in the order added; a request without codes ends
// the walk.
TcpMsg* TcpRequestBook::findAnswered(int nCmd)
{
    for (TcpMsg* pMsg : m_vecPending) {
        const std::vector<int>& vecCodes = pMsg->getResponseCodes();
        if (vecCodes.empty()) {
            return nullptr;
        }
        if (std::find(vecCodes.begin(), vecCodes.end(), nCmd) != vecCodes.end()) {
            return pMsg;
        }
    }
    return nullptr;
}

// Call with m_mutex held; it is not recursive, so locking again here would deadlock.
std::optional<TcpMsgCallback> TcpRequestBook::takeCallback(TcpMsg* pMsg)
{
    auto it = m_mapCallbacks.find(pMsg);
    if (it == m_mapCallbacks.end()) {
        return std::nullopt;
    }
    std::optional<TcpMsgCallback> callback(std::move(it->second));
    m_mapCallbacks.erase(it);
    return callback;
}

// The answer bookkeeping and the dispatch list, under one mutex. The lock is held only inside
// these calls, so callbacks run unlocked and may post requests themselves.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Tcp/TcpMsgCallback.h"
#include "Tcp/TcpReceived.h"

class TcpRequestBook {
public:
    struct Match {
        TcpMsg* m_pMsg = nullptr; // the request answered, or null
        // Present when the request was still waiting for its answer (the function itself may
        // be empty).
        std::optional<TcpMsgCallback> m_callback;
    };

    TcpRequestBook() = default;
    ~TcpRequestBook();
    TcpRequestBook(const TcpRequestBook&) = delete;
    TcpRequestBook& operator=(const TcpRequestBook&) = delete;

    // Event thread: parsed messages join the dispatch list in order (ownership passes);
    // vecMessages is left empty.
    void appendMessages(std::vector<TcpReceived>& vecMessages);
    // Main thread: the whole dispatch list, to be worked through by one pass.
    std::deque<TcpReceived> takeMessages();
    // Main thread: messages nobody consumed go back in front of the ones that came meanwhile.
    void keepMessages(std::deque<TcpReceived>& dequeKept);

    void addPending(TcpMsg* pMsg, const TcpMsgCallback& callback);
    void removePending(TcpMsg* pMsg);
    // The oldest pending request with nCmd among its codes, removed from the pending list; the
    // callback comes along only when the request was not answered yet.
    Match matchAnswer(int nCmd);
    // The callback of a request that is still pending and unanswered (removing both).
    std::optional<TcpMsgCallback> takeTimedOut(TcpMsg* pMsg);

private:
    TcpMsg* findAnswered(int nCmd);
    std::optional<TcpMsgCallback> takeCallback(TcpMsg* pMsg);

    std::mutex m_mutex;
    std::map<TcpMsg*, TcpMsgCallback> m_mapCallbacks;
    std::vector<TcpMsg*> m_vecPending;
    std::deque<TcpReceived> m_dequeDispatch;
};

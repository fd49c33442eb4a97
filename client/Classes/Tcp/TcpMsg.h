// One request to the game server: its JSON text, flags and the "cmd" codes that answer it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class TcpMsg {
public:
    // A copy of text (as written by the styled JSON writer); expects an answer, no codes yet.
    // Null when out of memory.
    static TcpMsg* createMsg(const char* text);

    void addResponseCode(int code) { m_vecResponseCodes.push_back(code); }
    const std::vector<int>& getResponseCodes() const { return m_vecResponseCodes; }
    const std::string& getText() const { return m_strText; }

    bool isExpectAnswer() const { return m_bExpectAnswer; }
    void setExpectAnswer(bool bExpect) { m_bExpectAnswer = bExpect; }
    bool isAnswered() const { return m_bAnswered; }
    void setAnswered() { m_bAnswered = true; }
    bool isAlsoDeliver() const { return m_bAlsoDeliver; }
    void setAlsoDeliver(bool bAlsoDeliver) { m_bAlsoDeliver = bAlsoDeliver; }

    // The request thread and the answer bookkeeping each hold the request; whoever lets go
    // last frees it, so a time-out never frees a request still waiting to be written.
    void setHolders(int nHolders) { m_nHolders.store(nHolders); }
    void release();

private:
    explicit TcpMsg(const char* text) : m_strText(text ? text : "") {}
    ~TcpMsg() = default;

    bool m_bExpectAnswer = true;
    bool m_bAnswered = false;
    bool m_bAlsoDeliver = false;
    std::string m_strText;
    std::vector<int> m_vecResponseCodes;
    std::atomic<int> m_nHolders{1};
};

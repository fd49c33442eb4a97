// The time-out of one answered request: a one-shot main-thread timer.
#pragma once

#include "Tcp/TcpMsgCallback.h"
#include "engine/base/Ref.h"

class TcpClient;

class MsgCheckerArg : public engine::Ref {
public:
    // Owned by the caller (one reference); null when out of memory.
    static MsgCheckerArg* create(const TcpMsgCallback& callback, TcpMsg* pMsg, TcpClient* pClient);

    void start(float fTimeout);
    void cancel();
    void onMsgTimeout(float dt);
    TcpMsg* getMsg() const { return m_pMsg; }

private:
    MsgCheckerArg(TcpMsg* pMsg, TcpClient* pClient) : m_pMsg(pMsg), m_pClient(pClient) {}

    TcpMsg* m_pMsg;
    TcpClient* m_pClient;
};

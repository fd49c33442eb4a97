// The protocol probe's side of the connection: prints what arrives as JSON lines and turns
// input lines into requests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <json/value.h>

#include "Tcp/TcpEventCB.h"
#include "Tcp/TcpMsgReceiver.h"

class TcpClient;

class ProbeSession : public TcpMsgReceiver, public TcpEventCB {
public:
    ProbeSession(TcpClient* pClient, std::FILE* pOut);

    bool onNewMessageReceive(Json::Value& message) override;
    void onTcpConnected() override;
    void onTcpClosed() override;

    // One input line: a JSON object, sent as is, or with "expect": [codes] as a request that
    // waits for one of them. Lines wait until the first connection.
    void handleLine(const std::string& strLine);

    bool hasConnected() const { return m_bConnected; }
    int getPendingCount() const { return m_nPending; }

private:
    void send(Json::Value request);
    void print(const Json::Value& value);

    TcpClient* m_pClient;
    std::FILE* m_pOut;
    bool m_bConnected = false;
    int m_nPending = 0;
    std::vector<std::string> m_vecWaiting;
};

/*
 * Sits between the input lines and the TcpClient: handleLine() holds lines until the first
 * connect, then send() posts them, and answers, timeouts, pushed messages and connection events
 * all leave through print(). The pending count rises with each request that expects an answer and
 * falls when its callback runs, which tells the main loop when the probe has settled.
 */
#include "ProbeSession.h"

#include <json/writer.h>

#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "engine/base/JsonReader.h"

ProbeSession::ProbeSession(TcpClient* pClient, std::FILE* pOut) : m_pClient(pClient), m_pOut(pOut)
{
}

bool ProbeSession::onNewMessageReceive(Json::Value& message)
{
    print(message);
    return true;
}

void ProbeSession::onTcpConnected()
{
    Json::Value event;
    event["event"] = "connected";
    print(event);
    // Set before the replay, or handleLine() would queue the same lines again. It stays set after
    // a close, so later lines go straight to the client.
    m_bConnected = true;
    std::vector<std::string> vecWaiting;
    vecWaiting.swap(m_vecWaiting);
    for (const std::string& strLine : vecWaiting) {
        handleLine(strLine);
    }
}

void ProbeSession::onTcpClosed()
{
    Json::Value event;
    event["event"] = "closed";
    print(event);
}

void ProbeSession::handleLine(const std::string& strLine)
{
    if (strLine.find_first_not_of(" \t\r") == std::string::npos) {
        return;
    }
    if (!m_bConnected) {
        m_vecWaiting.push_back(strLine);
        return;
    }
    Json::Value request;
    if (!engine::parseJson(strLine, request) || !request.isObject()) {
        // A bad line is reported and skipped; the session goes on.
        std::fprintf(stderr, "tessaly-probe: not a JSON object, ignored: %s\n", strLine.c_str());
        return;
    }
    send(std::move(request));
}

void ProbeSession::send(Json::Value request)
{
    Json::Value expect;
    // "expect" is meant for the probe alone and is taken out before the message is built. If
    // absent, it stays null and no answer is awaited.
    request.removeMember("expect", &expect);
    TcpMsg* pMsg = TcpMsg::createMsg(Json::StyledWriter().write(request).c_str());
    if (!expect.isArray()) {
        m_pClient->postMsgNoResponse(pMsg);
        return;
    }
    for (const Json::Value& code : expect) {
        // Entries that are not integers are passed over: [12, "x"] waits for 12 only.
        if (code.isInt()) {
            pMsg->addResponseCode(code.asInt());
        }
    }
    ++m_nPending;
    m_pClient->postMsg(
        pMsg,
        [this](bool bAnswered, TcpMsg*, Json::Value& message) {
            Json::Value line;
            if (bAnswered) {
                line["answer"] = message;
            } else {
                line["timeout"] = true;
            }
            print(line);
            --m_nPending;
        },
        false);
}

void ProbeSession::print(const Json::Value& value)
{
    std::fputs(Json::FastWriter().write(value).c_str(), m_pOut);
    std::fflush(m_pOut);
}

/*
 * Carries a hand's request from fields to the wire: begin fills the common ones, the caller adds
 * its own, and send passes the styled text to a sender such as sendToGameServer.
 */
#include "Mahjong/MahjongRequest.h"

#include "GameApp.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "wire/TcpMessageFields.h"

#include <json/writer.h>

namespace MahjongRequest {

Json::Value begin(int nCmd, int nRoomID)
{
    Json::Value request;
    request[TcpField::CMD] = nCmd;
    GameApp* pApp = GameApp::getInstance();
    request[TcpField::UID] = pApp ? pApp->getLoginPlayer()->uid : 0;
    request[TcpField::ROOM_ID] = nRoomID;
    return request;
}

void send(const Json::Value& request, const Sender& sender)
{
    // An empty sender drops the request silently.
    if (sender) sender(Json::StyledWriter().write(request));
}

void sendToGameServer(const std::string& strText)
{
    GameApp* pApp = GameApp::getInstance();
    // The connection is checked first, so no message is created without a receiver.
    if (!pApp || !pApp->getTcpClient()) return;
    if (TcpMsg* pMsg = TcpMsg::createMsg(strText.c_str()))
        pApp->getTcpClient()->postMsgNoResponse(pMsg);
}

} // namespace MahjongRequest

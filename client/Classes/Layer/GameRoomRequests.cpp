/*
 * Builds request objects and posts them as text: makeInRoom extends what make returns, and a
 * caller can add further members before handing the object to send. The connection is looked up
 * anew for each send, so nothing is kept between calls.
 */
#include "Layer/GameRoomRequests.h"

#include "GameApp.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "Utility/LogUtility.h"

#include <json/writer.h>

namespace RoomRequests {

Json::Value make(int nCmd, int nUid)
{
    Json::Value request(Json::objectValue);
    request["cmd"] = nCmd;
    request["uid"] = nUid;
    return request;
}

Json::Value makeInRoom(int nCmd, int nUid, int nRoomId)
{
    Json::Value request = make(nCmd, nUid);
    request["roomid"] = nRoomId;
    return request;
}

void send(const Json::Value& request)
{
    const std::string strText = Json::StyledWriter().write(request);
    GameApp* pApp = GameApp::getInstance();
    TcpClient* pClient = pApp != nullptr ? pApp->getTcpClient() : nullptr;
    // Null passes down this chain, so the one check below covers a missing application, connection
    // or message.
    TcpMsg* pMsg = pClient != nullptr ? TcpMsg::createMsg(strText.c_str()) : nullptr;
    if (pMsg == nullptr) {
        TLOG_ERROR("no game-server connection; request not sent: %s", strText.c_str());
        return;
    }
    pClient->postMsgNoResponse(pMsg);
}

} // namespace RoomRequests

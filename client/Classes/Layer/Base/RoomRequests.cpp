/*
 * Builds the JSON requests for the game server and hands them to the application's TCP client.
 * Check-in, create and enter start from withPlayer(), which adds the player's id and session key,
 * while make() and makeInRoom() take the ids from the caller. A request then goes out through
 * post(), which registers the reply codes and reports to a callback, or through send(), which
 * expects no reply.
 */
#include "Layer/Base/RoomRequests.h"

#include "GameApp.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "Utility/LogMask.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"

#include "engine/storage/UserDefault.h"

#include "tessaly/BuildSettings.h"

#include <json/writer.h>

namespace {

// Rooms are all in the one zone the server has.
constexpr int kZoneId = 1;

} // namespace

std::string RoomRequests::sessionKey()
{
    return engine::UserDefault::getInstance()->getStringForKey(GameApp::KEY_SESSION,
                                                               tessaly::kGameSkey);
}

Json::Value RoomRequests::withPlayer(int nCmd)
{
    Json::Value request;
    request["cmd"] = nCmd;
    GameApp* pApp = GameApp::getInstance();
    // Without an application the uid is 0, and the request is still built.
    request["uid"] = pApp != nullptr ? pApp->getLoginPlayer()->uid : 0;
    request["skey"] = sessionKey();
    return request;
}

Json::Value RoomRequests::checkIn() { return withPlayer(TcpCmd::REQ_CHECK_IN); }

Json::Value RoomRequests::createRoom(int nRounds, int nGameType)
{
    Json::Value request = withPlayer(TcpCmd::REQ_CREATE_ROOM);
    request["board_choose"] = nRounds;
    request["game_type"] = nGameType;
    return request;
}

Json::Value RoomRequests::enterRoom(int nRoomId)
{
    Json::Value request = withPlayer(TcpCmd::REQ_ENTER_ROOM);
    request["zoonid"] = kZoneId;
    request["roomid"] = nRoomId;
    return request;
}

void RoomRequests::post(const Json::Value& request, std::initializer_list<int> codes,
                        const TcpMsgCallback& callback)
{
    GameApp* pApp = GameApp::getInstance();
    TcpClient* pClient = pApp != nullptr ? pApp->getTcpClient() : nullptr;
    // Created before the client is checked, so the failure branch may hold a message that it has
    // to release.
    TcpMsg* pMsg = TcpMsg::createMsg(Json::StyledWriter().write(request).c_str());
    Json::Value none;
    if (pClient == nullptr || pMsg == nullptr) {
        TLOG_ERROR("### request %d not sent: no game-server client", request["cmd"].asInt());
        if (pMsg != nullptr) pMsg->release();
        // Runs before post() returns, so a caller must have its own waiting state set up
        // beforehand.
        callback(false, nullptr, none);
        return;
    }
    for (int nCode : codes) pMsg->addResponseCode(nCode);
    pClient->postMsg(pMsg, callback, false);
}

Json::Value RoomRequests::make(int nCmd, int nUid)
{
    Json::Value request(Json::objectValue);
    request["cmd"] = nCmd;
    request["uid"] = nUid;
    return request;
}

Json::Value RoomRequests::makeInRoom(int nCmd, int nUid, int nRoomId)
{
    Json::Value request = make(nCmd, nUid);
    request["roomid"] = nRoomId;
    return request;
}

void RoomRequests::send(const Json::Value& request)
{
    const std::string strText = Json::StyledWriter().write(request);
    GameApp* pApp = GameApp::getInstance();
    TcpClient* pClient = pApp != nullptr ? pApp->getTcpClient() : nullptr;
    // Created only when there is a client, so unlike in post() the failure branch has nothing to
    // release.
    TcpMsg* pMsg = pClient != nullptr ? TcpMsg::createMsg(strText.c_str()) : nullptr;
    if (pMsg == nullptr) {
        // The text can contain a session key, so it goes through the mask before it is logged.
        TLOG_ERROR("no game-server connection; request not sent: %s",
                   LogMask::secretsMasked(strText).c_str());
        return;
    }
    pClient->postMsgNoResponse(pMsg);
}

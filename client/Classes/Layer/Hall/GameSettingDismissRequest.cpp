/*
 * Turns a room id into JSON text with the logged-in player's uid and posts it through the
 * application's TCP client. The one shared object keeps no state, so the settings dialog can fall
 * back on it whenever no listener was given.
 */
#include "Layer/Hall/GameSettingDismissRequest.h"

#include <json/json.h>

#include "GameApp.h"
#include "Tcp/TcpClient.h"
#include "Tcp/TcpMsg.h"
#include "Utility/LogUtility.h"
#include "wire/TcpMessageCodes.h"
#include "wire/TcpMessageFields.h"

GameSettingDismissRequest* GameSettingDismissRequest::getInstance()
{
    static GameSettingDismissRequest s_instance;
    return &s_instance;
}

std::string GameSettingDismissRequest::text(int nUid, int nRoomId)
{
    Json::Value request;
    request[TcpField::CMD] = TcpCmd::REQ_DISSOLUTION;
    request[TcpField::UID] = nUid;
    request[TcpField::ROOM_ID] = nRoomId;
    return Json::StyledWriter().write(request);
}

void GameSettingDismissRequest::onDismissRoomRequested(int nRoomId)
{
    GameApp* pApp = GameApp::getInstance();
    TcpClient* pClient = pApp != nullptr ? pApp->getTcpClient() : nullptr;
    // The message is built only once a client exists, so a null application or client ends in the
    // same null test as a failed createMsg.
    TcpMsg* pMsg = pClient != nullptr
        ? TcpMsg::createMsg(text(pApp->getLoginPlayer()->uid, nRoomId).c_str())
        : nullptr;
    if (pMsg == nullptr) {
        TLOG_ERROR("dissolution request of room %d dropped: no game-server client", nRoomId);
        return;
    }
    pClient->postMsgNoResponse(pMsg);
}

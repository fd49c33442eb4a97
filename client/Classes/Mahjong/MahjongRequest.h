// The requests the local hand sends to the game server: styled JSON text with "cmd", the
// logged-in player's "uid" and "roomid", posted without waiting for an answer (the server's
// broadcast of the event confirms it).
#pragma once

#include <json/value.h>

#include <functional>
#include <string>

namespace MahjongRequest {

// Where the styled text goes; by default the game connection.
using Sender = std::function<void(const std::string& strText)>;

Json::Value begin(int nCmd, int nRoomID);
void send(const Json::Value& request, const Sender& sender);
void sendToGameServer(const std::string& strText);

} // namespace MahjongRequest

// The table's requests to the game server: JSON objects written with the styled writer and
// sent through the application's connection, no answer awaited.
#pragma once

#include <json/value.h>

namespace RoomRequests {

// {"cmd", "uid"}.
Json::Value make(int nCmd, int nUid);
// {"cmd", "uid", "roomid"}.
Json::Value makeInRoom(int nCmd, int nUid, int nRoomId);
// Logged, not sent, when the application has no connection.
void send(const Json::Value& request);

} // namespace RoomRequests

// The hall's requests to the game server: the check-in on every connection and the create
// and enter requests. Each carries the login player's "uid" and the session key of the last
// login ("skey", the build's placeholder until a login gave one), is written with the styled
// writer and posted with the also-deliver flag off.
#pragma once

#include "Tcp/TcpMsgCallback.h"

#include <json/value.h>

#include <initializer_list>
#include <string>

class RoomRequests {
public:
    static Json::Value checkIn();
    static Json::Value createRoom(int nRounds, int nGameType);
    static Json::Value enterRoom(int nRoomId);

    // Posts request, answered by the first message with one of codes. Without a connection
    // the callback hears (false, ...) at once.
    static void post(const Json::Value& request, std::initializer_list<int> codes,
                     const TcpMsgCallback& callback);

    static std::string sessionKey();

private:
    static Json::Value withPlayer(int nCmd);
};

// Requests to the game server, written with the styled writer. The check-in on every connection
// and the create and enter requests carry the login player's "uid" and the session key of the
// last login ("skey", the build's placeholder until a login gave one); the table's own requests
// carry "uid" and "roomid".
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

    // {"cmd", "uid"}.
    static Json::Value make(int nCmd, int nUid);
    // {"cmd", "uid", "roomid"}.
    static Json::Value makeInRoom(int nCmd, int nUid, int nRoomId);
    // Posts with no answer awaited; logged, not sent, when the application has no connection.
    static void send(const Json::Value& request);

private:
    static Json::Value withPlayer(int nCmd);
};

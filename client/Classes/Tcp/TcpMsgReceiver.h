// The receiver of pushed game-server messages (the current scene).
#pragma once

#include <json/value.h>

class TcpMsgReceiver {
public:
    virtual ~TcpMsgReceiver() = default;
    // True when the message was consumed; false leaves it for a later receiver.
    virtual bool onNewMessageReceive(Json::Value& message) = 0;
};

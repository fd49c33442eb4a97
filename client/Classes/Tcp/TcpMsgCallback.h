// The answer callback of a request: (true, request, answer) or (false, request, null value) on
// time-out or when the client is not connected.
#pragma once

#include <functional>

#include <json/value.h>

class TcpMsg;

using TcpMsgCallback = std::function<void(bool bAnswered, TcpMsg* pMsg, Json::Value& message)>;

// A parsed message with the "cmd" code the event thread already read from it, so delivery on
// the main thread does not look it up again.
#pragma once

#include <json/value.h>

struct TcpReceived {
    Json::Value* m_pValue = nullptr;
    int m_nCmd = 0;
};

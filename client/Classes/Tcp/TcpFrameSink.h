// What the frame reader hands its owner while it cuts the input.
#pragma once

#include <json/value.h>

class TcpFrameSink {
public:
    virtual ~TcpFrameSink() = default;
    // A whole frame arrived, whatever it holds (refreshes the silence clock).
    virtual void onFrameData() = 0;
    // One parsed message other than a heartbeat; ownership passes to the sink.
    virtual void onFrameMessage(Json::Value* pMessage) = 0;
};

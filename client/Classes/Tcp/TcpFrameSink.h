// What the frame reader hands its owner while it cuts the input.
#pragma once

#include <json/value.h>

#include <new>

class TcpFrameSink {
public:
    virtual ~TcpFrameSink() = default;
    // A whole frame arrived, whatever it holds (refreshes the silence clock).
    virtual void onFrameData() = 0;
    // One parsed message with its numeric "cmd" code, other than a heartbeat; ownership passes
    // to the sink.
    virtual void onFrameMessage(Json::Value* pMessage, int nCmd) = 0;
    // An empty value for the reader to parse the next message into (null when out of memory);
    // ownership passes to the reader.
    virtual Json::Value* newMessageValue() { return new (std::nothrow) Json::Value; }
};

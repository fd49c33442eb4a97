// The listener of connection changes, called on the main thread.
#pragma once

class TcpEventCB {
public:
    virtual ~TcpEventCB() = default;
    virtual void onTcpConnected() = 0;
    virtual void onTcpClosed() = 0;
};

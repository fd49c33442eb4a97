// Reports connection changes to the listener on the main thread: a paused per-frame tick that
// the event thread wakes on connect and on close.
#pragma once

#include "engine/base/Ref.h"

class TcpClient;

class TcpStatusTarget : public engine::Ref {
public:
    // Owned by the caller (one reference); null when out of memory.
    static TcpStatusTarget* create(TcpClient* pClient);

    void start(); // registers the paused tick
    void wake();  // main thread
    void stop();
    void OnTimeStatusTaget(float dt);

private:
    explicit TcpStatusTarget(TcpClient* pClient) : m_pClient(pClient) {}

    TcpClient* m_pClient;
};

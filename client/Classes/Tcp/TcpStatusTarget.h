// Reports connection changes to the listener on the main thread: a paused per-frame tick that
// the event thread wakes on connect and on close. Changes are kept in order until the tick, so
// every one is reported, also several within one frame.
#pragma once

#include <mutex>
#include <vector>

#include "engine/base/Ref.h"

class TcpClient;

class TcpStatusTarget : public engine::Ref {
public:
    // Owned by the caller (one reference); null when out of memory.
    static TcpStatusTarget* create(TcpClient* pClient);

    void start(); // main thread: registers the paused tick
    void wake();  // main thread
    void stop();  // main thread
    // Event thread: one change (STATUS_CONNECTED or STATUS_CLOSED) to report; true when none
    // was waiting, so the caller wakes the tick once per batch.
    bool post(int nStatus);
    void OnTimeStatusTaget(float dt); // main thread

private:
    explicit TcpStatusTarget(TcpClient* pClient) : m_pClient(pClient) {}

    TcpClient* m_pClient;
    std::mutex m_mutex;
    std::vector<int> m_vecChanges; // guarded by m_mutex
};

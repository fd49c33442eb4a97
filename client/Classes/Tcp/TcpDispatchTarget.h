// Runs one dispatch pass a short while after a receiver registers, so messages the previous
// receiver declined reach the new one.
#pragma once

#include "engine/scene/Node.h"

class TcpClient;

class TcpDispatchTarget : public engine::Node {
public:
    // Owned by the caller (one reference); null when out of memory.
    static TcpDispatchTarget* create(TcpClient* pClient);

    void dispatchTcpMessage();
    void OnTimeDispatchTaget(float dt);
    void stop();

private:
    explicit TcpDispatchTarget(TcpClient* pClient) : m_pClient(pClient) {}

    TcpClient* m_pClient;
};

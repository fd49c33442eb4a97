// The connection's intervals and limits. The defaults are the product's values; tests shorten
// them.
#pragma once

#include <chrono>
#include <cstdint>

#include "wire/TcpFrame.h"

struct TcpClientSettings {
    // Event-thread timing (real time).
    std::chrono::microseconds m_readCheckInterval{330};
    std::chrono::milliseconds m_heartbeatInterval{20000};
    std::chrono::milliseconds m_heartbeatSilence{4000}; // more silence than this: send a heartbeat
    std::chrono::milliseconds m_dropSilence{27000};     // more silence than this: reconnect
    std::chrono::milliseconds m_reconnectPause{1000};
    // Main-thread timing (engine time, seconds).
    float m_fAnswerTimeout = 5.0f;
    float m_fDelayedDispatch = 0.5f;
    std::uint32_t m_nMaxFrameLength = TcpFrame::DEFAULT_MAX_LENGTH;
};

// Lets a repeated diagnostic line through at most once per interval, so a loop that waits
// thousands of times a second leaves one line a second. Not thread-safe: its owner guards it.
#pragma once

#include <chrono>

class LogThrottle {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit LogThrottle(std::chrono::steady_clock::duration interval = std::chrono::seconds(1))
        : m_interval(interval)
    {
    }

    // True when the line may be written at now; the first call always may.
    bool allow(TimePoint now)
    {
        if (m_bWritten && now - m_lastWritten < m_interval) {
            return false;
        }
        m_bWritten = true;
        m_lastWritten = now;
        return true;
    }

private:
    const std::chrono::steady_clock::duration m_interval;
    TimePoint m_lastWritten;
    bool m_bWritten = false;
};

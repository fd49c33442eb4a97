/*
 * Lets one occurrence through per interval and counts those held back, timed by the steady clock
 * so that setting the system time has no effect.
 */
#include "core/LogThrottle.h"

#include <chrono>

namespace server {

bool LogThrottle::allow()
{
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    if (m_nLastMs >= 0 && now - m_nLastMs < m_nIntervalMs) {
        ++m_nPending;
        return false;
    }
    m_nLastMs = now;
    m_nReported = m_nPending;
    m_nPending = 0;
    return true;
}

} // namespace server

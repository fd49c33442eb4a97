/*
 * Keeps a token count without a timer: each query first credits the time since the last one, so
 * callers must pass times from one clock.
 */
#include "core/TokenBucket.h"

#include <algorithm>
#include <chrono>

namespace server {

int64_t TokenBucket::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TokenBucket::refill(int64_t nowMs)
{
    // A time earlier than the last adds nothing. At 120 per minute, 500 ms add 500 * 120 / 60000 =
    // 1 token.
    if (nowMs > m_nLastMs)
        m_dTokens = std::min<double>(
            m_rate.nBurst, m_dTokens + double(nowMs - m_nLastMs) * m_rate.nPerMinute / 60000.0);
    m_nLastMs = std::max(m_nLastMs, nowMs);
}

bool TokenBucket::blocked(int64_t nowMs)
{
    refill(nowMs);
    return nowMs < m_nLockedUntilMs || m_dTokens < 1.0;
}

bool TokenBucket::take(int64_t nowMs)
{
    if (blocked(nowMs)) return false;
    m_dTokens -= 1.0;
    // Tokens still refill during the lock-out, but blocked() refuses until it ends.
    if (m_dTokens < 1.0 && m_rate.nLockoutS > 0)
        m_nLockedUntilMs = nowMs + int64_t(m_rate.nLockoutS) * 1000;
    return true;
}

bool TokenBucket::idle(int64_t nowMs)
{
    refill(nowMs);
    return nowMs >= m_nLockedUntilMs && m_dTokens >= m_rate.nBurst;
}

} // namespace server

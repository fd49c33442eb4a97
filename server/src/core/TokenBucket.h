#pragma once
#include <cstdint>

namespace server {

// A budget of events from one source: a burst, refilled at a steady rate. With a lock-out, the
// take that empties it refuses everything for that long, whatever the refill.
class TokenBucket {
public:
    struct Rate {
        int nBurst = 10;
        int nPerMinute = 120;
        int nLockoutS = 0;
    };

    TokenBucket(const Rate& rate, int64_t nowMs)
        : m_rate(rate), m_dTokens(rate.nBurst), m_nLastMs(nowMs)
    {
    }

    // Spends one token; false (nothing spent) when there is none or the source is locked out.
    bool take(int64_t nowMs);
    // No token left, or locked out: the next take() would fail.
    bool blocked(int64_t nowMs);
    // Full again and not locked out: forgetting it changes nothing.
    bool idle(int64_t nowMs);

    // A steady clock in milliseconds.
    static int64_t nowMs();

private:
    void refill(int64_t nowMs);
    Rate m_rate;
    double m_dTokens;
    int64_t m_nLastMs;
    int64_t m_nLockedUntilMs = 0;
};

} // namespace server

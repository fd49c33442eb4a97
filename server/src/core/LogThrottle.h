#pragma once
#include <cstdint>

namespace server {

// Repeated bad input from one source costs one log line per interval: the first occurrence of
// an interval is logged, later ones are only counted, and the count goes out with the next
// logged one (or when the source goes away).
class LogThrottle {
public:
    explicit LogThrottle(int intervalS) : m_nIntervalMs(int64_t(intervalS) * 1000) {}

    // True when this occurrence is to be logged; suppressed() then tells how many were held
    // back before it, and the count starts again.
    bool allow();
    int suppressed() const { return m_nReported; }
    // Occurrences counted but not yet reported (for a last line when the source goes away).
    int pending() const { return m_nPending; }

private:
    int64_t m_nIntervalMs;
    int64_t m_nLastMs = -1;
    int m_nPending = 0;
    int m_nReported = 0;
};

} // namespace server

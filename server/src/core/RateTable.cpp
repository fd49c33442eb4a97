/*
 * Keeps one token bucket per key, made by the first take() and dropped by prune().
 */
#include "core/RateTable.h"

namespace server {

TokenBucket& RateTable::bucket(int64_t key, int64_t nowMs)
{
    return m_mapBuckets.try_emplace(key, m_rate, nowMs).first->second;
}

bool RateTable::take(int64_t key, int64_t nowMs) { return bucket(key, nowMs).take(nowMs); }

bool RateTable::blocked(int64_t key, int64_t nowMs)
{
    // Only looks: a key without a bucket is not blocked and gets none.
    auto it = m_mapBuckets.find(key);
    return it != m_mapBuckets.end() && it->second.blocked(nowMs);
}

void RateTable::prune(int64_t nowMs)
{
    for (auto it = m_mapBuckets.begin(); it != m_mapBuckets.end();)
        it = it->second.idle(nowMs) ? m_mapBuckets.erase(it) : std::next(it);
}

} // namespace server

#pragma once
#include "core/TokenBucket.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace server {

// Token buckets by source (a user, a connection): a source starts with a full bucket, and
// buckets that are full again are forgotten by prune(), so the table holds only busy sources.
class RateTable {
public:
    explicit RateTable(const TokenBucket::Rate& rate) : m_rate(rate) {}

    bool take(int64_t key, int64_t nowMs);
    bool blocked(int64_t key, int64_t nowMs);
    void forget(int64_t key) { m_mapBuckets.erase(key); }
    void prune(int64_t nowMs);
    size_t size() const { return m_mapBuckets.size(); }

private:
    TokenBucket& bucket(int64_t key, int64_t nowMs);
    TokenBucket::Rate m_rate;
    std::map<int64_t, TokenBucket> m_mapBuckets;
};

} // namespace server

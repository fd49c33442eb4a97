#pragma once
#include "store/SessionStore.h"

namespace server {

class RedisLink;

// A cluster's session keys, shared by every gateway: in Redis, as the SHA-256 digest of the
// key (never the key), under tessaly:session:<uid> with an expiry that each use renews.
class RedisSessions : public SessionStore {
public:
    // An unused week ends a session; the client logs in again at its next start anyway.
    static constexpr int kExpiryS = 7 * 24 * 3600;

    RedisSessions(Database& db, RedisLink& redis) : SessionStore(db), m_redis(redis) {}

    std::string issue(int uid) override;
    bool check(int uid, const std::string& key) override;

private:
    RedisLink& m_redis;
};

} // namespace server

/*
 * Issues and checks session keys against digests kept in Redis, so one key per uid is valid and a
 * new issue replaces the last.
 */
#include "cluster/RedisSessions.h"

#include "cluster/ClusterNames.h"
#include "cluster/RedisLink.h"
#include "core/RandomToken.h"

namespace server {

std::string RedisSessions::issue(int uid)
{
    const std::string key = RandomToken::hex(kKeyBytes);
    // An empty result means failure, here and below when Redis refuses.
    if (key.empty()) return key;
    const RedisReply reply =
        m_redis.run({"SET", ClusterNames::sessionKey(uid), RandomToken::sha256Hex(key), "EX",
                     std::to_string(kExpiryS)});
    return reply.bError ? std::string() : key;
}

bool RedisSessions::check(int uid, const std::string& key)
{
    // Hex takes two characters per byte; other lengths are turned away without a round trip.
    if (uid <= 0 || key.size() != 2 * kKeyBytes) return false;
    const RedisReply reply =
        m_redis.run({"GETEX", ClusterNames::sessionKey(uid), "EX", std::to_string(kExpiryS)});
    return !reply.bError && !reply.bNil && matches(reply.strText, key);
}

} // namespace server

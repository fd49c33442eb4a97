/*
 * Spells the NATS subjects and Redis keys by which gateways and workers find each other, and holds
 * the Lua scripts they run in Redis. Redis runs a script with nothing else in between, so the
 * check of an owner or value and the write after it are one step. A lease holds its worker's id,
 * which the scripts for renewing, saving and ending compare first.
 */
#include "cluster/ClusterNames.h"

namespace server {

const char* const ClusterNames::kCreateSubject = "tessaly.create";
const char* const ClusterNames::kAdoptSubject = "tessaly.adopt";
const char* const ClusterNames::kWorkers = "workers";

std::string ClusterNames::roomSubject(int roomId)
{
    return "tessaly.room." + std::to_string(roomId);
}

std::string ClusterNames::gatewaySubject(const std::string& gatewayId)
{
    return "tessaly.gw." + gatewayId;
}

std::string ClusterNames::stateKeyPrefix() { return "tessaly:room:"; }
std::string ClusterNames::stateKey(int roomId) { return stateKeyPrefix() + std::to_string(roomId); }
std::string ClusterNames::leaseKey(int roomId) { return "tessaly:lease:" + std::to_string(roomId); }
std::string ClusterNames::seatKey(int uid) { return "tessaly:seat:" + std::to_string(uid); }
std::string ClusterNames::gatewayKey(int uid) { return "tessaly:gw:" + std::to_string(uid); }
std::string ClusterNames::missedKey(int uid) { return "tessaly:missed:" + std::to_string(uid); }
std::string ClusterNames::sessionKey(int uid) { return "tessaly:session:" + std::to_string(uid); }

// The placeholder state has no expiry, so the number stays taken until the room ends, while the
// lease lapses by itself.
const char* const ClusterNames::kClaimScript =
    "if redis.call('exists', KEYS[1]) == 1 then return 0 end "
    "redis.call('set', KEYS[1], '') "
    "redis.call('set', KEYS[2], ARGV[1], 'px', ARGV[2]) return 1";
const char* const ClusterNames::kAdoptScript =
    "if redis.call('exists', KEYS[1]) == 0 then return false end "
    "if not redis.call('set', KEYS[2], ARGV[1], 'nx', 'px', ARGV[2]) then return false end "
    "return redis.call('get', KEYS[1])";
// A lapsed lease reads as false, which differs from the owner, so it gives 0 and is not revived.
const char* const ClusterNames::kRenewScript =
    "if redis.call('get', KEYS[1]) ~= ARGV[1] then return 0 end "
    "return redis.call('pexpire', KEYS[1], ARGV[2])";
const char* const ClusterNames::kSaveScript =
    "if redis.call('get', KEYS[2]) ~= ARGV[1] then return 0 end "
    "redis.call('set', KEYS[1], ARGV[2]) return 1";
const char* const ClusterNames::kEndScript =
    "if redis.call('get', KEYS[2]) ~= ARGV[1] then return 0 end "
    "return redis.call('del', KEYS[1], KEYS[2])";
// A seat whose room has no state left counts as no seat. The prefix is passed in because the
// room's number is known only inside the script.
const char* const ClusterNames::kSeatScript =
    "local room = redis.call('get', KEYS[1]) "
    "if room and redis.call('exists', ARGV[1] .. room) == 1 then return room end return false";
const char* const ClusterNames::kDeleteIfScript =
    "if redis.call('get', KEYS[1]) ~= ARGV[1] then return 0 end "
    "return redis.call('del', KEYS[1])";

} // namespace server

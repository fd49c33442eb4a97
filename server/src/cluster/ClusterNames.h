#pragma once
#include <string>

namespace server {

// The NATS subjects and Redis keys the gateways and workers share, and the scripts that
// change room ownership atomically in Redis.
class ClusterNames {
public:
    // A room's requests go to its worker here.
    static std::string roomSubject(int roomId);
    // Room creation and adoption: a request to any one worker (queue group kWorkers).
    static const char* const kCreateSubject;
    static const char* const kAdoptSubject;
    static const char* const kWorkers;
    // What goes back to a gateway's connections.
    static std::string gatewaySubject(const std::string& gatewayId);

    // The room's state (its existence keeps the number taken) and its owner's lease.
    static std::string stateKey(int roomId);
    static std::string leaseKey(int roomId);
    // The room a user sits in, the gateway his connection is on, the end he missed.
    static std::string seatKey(int uid);
    static std::string gatewayKey(int uid);
    static std::string missedKey(int uid);
    // The digest of his session key.
    static std::string sessionKey(int uid);

    // KEYS state, lease; ARGV owner, lease ms: takes a free number (1) or nothing (0).
    static const char* const kClaimScript;
    // KEYS state, lease; ARGV owner, lease ms: the state when the lease was free and is ours
    // now (nil otherwise).
    static const char* const kAdoptScript;
    // KEYS lease; ARGV owner, lease ms: 1 when still ours (and extended).
    static const char* const kRenewScript;
    // KEYS state, lease; ARGV owner, state: 1 when still ours (and written).
    static const char* const kSaveScript;
    // KEYS state, lease; ARGV owner: frees the number when still ours.
    static const char* const kEndScript;
    // KEYS seat; ARGV the state keys' prefix: the room the user sits in while it is open (nil
    // otherwise).
    static const char* const kSeatScript;
    static std::string stateKeyPrefix();
    // KEYS key; ARGV value: deletes the key while it holds value.
    static const char* const kDeleteIfScript;
};

} // namespace server

#pragma once
#include <memory>
#include <string>

namespace server {

class RedisLink;
class Room;
class RoomHost;
class Scheduler;

// A worker's rooms' states in Redis: written after every event of a room while the worker
// holds its lease, and read back by the worker that takes the room over when the lease has
// lapsed. Each state carries the room's instance name (its charges' idempotency key), which
// tells this room apart from an earlier room of the same number.
class RoomKeeper {
public:
    RoomKeeper(RedisLink& redis, std::string owner) : m_redis(redis), m_strOwner(std::move(owner))
    {
    }

    // False when the lease is no longer ours (nothing written).
    bool save(int roomId, const std::string& instance, const Room& room);
    // The room, its lease now ours; null when it is still held or gone, or when its state
    // cannot be restored (then the room is ended in Redis).
    std::unique_ptr<Room> adopt(int roomId, RoomHost& host, Scheduler& scheduler,
                                std::string& instance);

private:
    RedisLink& m_redis;
    std::string m_strOwner;
};

} // namespace server

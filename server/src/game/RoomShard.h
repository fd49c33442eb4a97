#pragma once
#include "game/Room.h"

#include <map>
#include <memory>
#include <vector>

namespace server {

class RoomHost;
class Scheduler;

// How a room ended, for the players who were not connected then.
struct RoomEnd {
    std::vector<int> vecAbsent;
    std::vector<Json::Value> vecMessages;
};

// The rooms of one room loop, by id, and everything done to them there. Each call comes on the
// loop's thread; the room index on the main loop decides which shard a request goes to.
class RoomShard {
public:
    RoomShard(RoomHost& host, Scheduler& scheduler) : m_host(host), m_scheduler(scheduler) {}

    void create(const Room::Config& config, const Seat& who);
    // A room restored elsewhere runs here from now on.
    void adopt(std::unique_ptr<Room> room);
    // The room leaves the shard without ending (it runs elsewhere now).
    std::unique_ptr<Room> release(int roomId);
    // Null when the room is not here or has ended.
    Room* find(int roomId);
    // Seats who; false (and he is told) when the room is gone or full.
    bool enter(const Seat& who, int roomId);
    void snapshot(int uid, int roomId);
    void request(int uid, int roomId, const Json::Value& msg);
    void onlineChanged(int uid, int roomId);
    // Closes the rooms no human has been connected to since idleMs before nowMs; notes when
    // each room was first seen without one.
    void closeIdle(int64_t nowMs, int64_t idleMs);
    // The end of a room that has just ended; it is forgotten after the current event (it may
    // be on the call stack).
    RoomEnd takeEnded(int roomId);

private:
    RoomHost& m_host;
    Scheduler& m_scheduler;
    std::map<int, std::unique_ptr<Room>> m_mapRooms;
    std::map<int, int64_t> m_mapIdleSince;
};

} // namespace server

/*
 * Saves and takes over rooms through Lua scripts that get the state key, the lease key and this
 * owner's name together, so lease and state are handled in one atomic step. The saved JSON pairs
 * the instance name with the room's state, and adopt reads back the same two fields.
 */
#include "cluster/RoomKeeper.h"

#include "cluster/ClusterLease.h"
#include "cluster/ClusterNames.h"
#include "cluster/RedisLink.h"
#include "core/JsonText.h"
#include "core/ServerLog.h"
#include "game/Room.h"
#include "game/RoomState.h"

namespace server {

bool RoomKeeper::save(int roomId, const std::string& instance, const Room& room)
{
    Json::Value state;
    state["instance"] = instance;
    state["room"] = RoomState::save(room);
    const RedisReply reply = m_redis.script(
        ClusterNames::kSaveScript, {ClusterNames::stateKey(roomId), ClusterNames::leaseKey(roomId)},
        {m_strOwner, JsonText::compact(state)});
    // Anything but 1 from the script counts as not saved, as does a Redis error.
    return !reply.bError && reply.nInteger == 1;
}

std::unique_ptr<Room> RoomKeeper::adopt(int roomId, RoomHost& host, Scheduler& scheduler,
                                        std::string& instance)
{
    const RedisReply reply =
        m_redis.script(ClusterNames::kAdoptScript,
                       {ClusterNames::stateKey(roomId), ClusterNames::leaseKey(roomId)},
                       {m_strOwner, std::to_string(ClusterLease::kLeaseMs)});
    if (reply.bError || reply.bNil) return nullptr;
    Json::Value state;
    std::unique_ptr<Room> room;
    if (JsonText::parseObject(reply.strText, state) && state["instance"].isString()) {
        // Set before the restore is tried, so the caller's instance may have changed even when
        // null is returned.
        instance = state["instance"].asString();
        room = RoomState::restore(state["room"], host, scheduler);
    }
    // A state that cannot be restored never will be: the room ends, its number is free again
    // and its players find themselves in the hall.
    if (!room) {
        SLOG_ERROR("room %d: its saved state cannot be restored; the room is lost", roomId);
        // The adopt script ran under the same m_strOwner that is passed here.
        m_redis.script(ClusterNames::kEndScript,
                       {ClusterNames::stateKey(roomId), ClusterNames::leaseKey(roomId)},
                       {m_strOwner});
    }
    return room;
}

} // namespace server

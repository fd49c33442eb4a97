/*
 * Owns the rooms of one loop and applies each call to the room found by its id. Work for a room
 * that is gone or has ended is dropped, except that enter tells the player why. An ended room
 * stays in the map until a zero-delay task erases it, and find hides it until then.
 */
#include "game/RoomShard.h"

#include "core/ServerLog.h"
#include "game/RoomHost.h"
#include "game/RoomMessages.h"
#include "game/Scheduler.h"

namespace server {

Room* RoomShard::find(int roomId)
{
    auto it = m_mapRooms.find(roomId);
    return it == m_mapRooms.end() || it->second->ended() ? nullptr : it->second.get();
}

void RoomShard::create(const Room::Config& config, const Seat& who)
{
    auto room = std::make_unique<Room>(config, m_host, m_scheduler);
    // The map takes ownership before the player is seated, so the room can already be found by id
    // while addHuman runs.
    Room* pRoom = room.get();
    m_mapRooms.emplace(config.nRoomId, std::move(room));
    pRoom->addHuman(who);
}

void RoomShard::adopt(std::unique_ptr<Room> room)
{
    const int roomId = room->roomId();
    m_mapRooms[roomId] = std::move(room);
}

std::unique_ptr<Room> RoomShard::release(int roomId)
{
    std::unique_ptr<Room> room;
    if (auto it = m_mapRooms.find(roomId); it != m_mapRooms.end()) {
        room = std::move(it->second);
        m_mapRooms.erase(it);
    }
    // The idle note goes too; if the room came back, its idle time would start afresh.
    m_mapIdleSince.erase(roomId);
    return room;
}

bool RoomShard::enter(const Seat& who, int roomId)
{
    Room* room = find(roomId);
    // A negative result from addHuman means that he got no seat.
    if (room && room->addHuman(who) >= 0) return true;
    const char* why = room ? "房间已满" : "房间不存在";
    SLOG_WARN("uid %d refused (room %d): %s", who.nUid, roomId, why);
    m_host.sendTo(who.nUid, OutMessage(RoomMessages::refused(roomId, why)));
    return false;
}

void RoomShard::snapshot(int uid, int roomId)
{
    if (Room* room = find(roomId)) room->sendSnapshot(uid);
}

void RoomShard::request(int uid, int roomId, const Json::Value& msg)
{
    if (Room* room = find(roomId)) room->onRequest(uid, msg);
}

void RoomShard::onlineChanged(int uid, int roomId)
{
    if (Room* room = find(roomId)) room->onOnlineChanged(uid);
}

void RoomShard::closeIdle(int64_t nowMs, int64_t idleMs)
{
    for (auto& [roomId, room] : m_mapRooms) {
        if (room->ended() || room->anyHumanOnline()) {
            m_mapIdleSince.erase(roomId);
            continue;
        }
        // emplace keeps the first time noted. With idleMs 60000, a room first seen empty at 1000
        // is closed by a call at 61000. takeEnded puts off the erase, so closing a room does not
        // disturb this loop.
        auto since = m_mapIdleSince.emplace(roomId, nowMs).first;
        if (nowMs - since->second >= idleMs) room->close("no human connected for too long");
    }
}

RoomEnd RoomShard::takeEnded(int roomId)
{
    RoomEnd end;
    if (auto it = m_mapRooms.find(roomId); it != m_mapRooms.end())
        end = RoomEnd{it->second->absentAtEnd(), it->second->endMessages()};
    m_scheduler.after(0, [this, roomId] {
        m_mapRooms.erase(roomId);
        m_mapIdleSince.erase(roomId);
    });
    return end;
}

} // namespace server

#pragma once
#include "game/Room.h"

#include <map>
#include <memory>
#include <random>

namespace server {

struct ServerOptions;
struct ServerSettings;
class RoomHost;
class Scheduler;

// Every open room by its six-digit id, and the room each player sits in.
class RoomRegistry {
public:
    RoomRegistry(const ServerOptions& options, const ServerSettings& settings, RoomHost& host,
                 Scheduler& scheduler);

    // Answers a create request (2001 + 2002, 2017 when already seated, or 2026).
    void create(const Seat& who, int boardChoose, int gameType);
    // Answers an enter request the same way.
    void enter(const Seat& who, int roomId);
    // 0 when the player sits in no open room.
    int roomOf(int uid) const;
    // The room that ended while the player was away and whose end he has not been sent; 0
    // when none. His enter request for it gets that end.
    int missedEndOf(int uid) const;
    Room* find(int roomId);
    // Forgets an ended room (after the current event: the room may be on the call stack).
    void remove(int roomId);
    // Closes the rooms no human has been connected to since idleMs before nowMs (a steady
    // clock); called now and then, it notes when each room was first seen without one.
    void closeIdle(int64_t nowMs, int64_t idleMs);
    size_t openRooms() const { return m_mapRooms.size(); }

private:
    // A free six-digit id; 0 when the cap of open rooms is reached or no number is free.
    int newRoomId();
    void seat(Room& room, int roomId, const Seat& who);
    void refuse(int uid, int roomId, const std::string& text);
    // True when the request was for the room whose end he missed (now sent); any other
    // request drops what he missed.
    bool sendMissedEnd(int uid, int roomId);

    struct MissedEnd {
        int nRoomId = 0;
        std::vector<Json::Value> vecMessages;
    };

    const ServerOptions& m_options;
    const ServerSettings& m_settings;
    RoomHost& m_host;
    Scheduler& m_scheduler;
    std::mt19937_64 m_rng;
    std::map<int, std::unique_ptr<Room>> m_mapRooms;
    std::map<int, int> m_mapRoomOfUid;
    std::map<int, MissedEnd> m_mapMissedEnd; // by uid, one room each
    std::map<int, int64_t> m_mapIdleSince;
};

} // namespace server

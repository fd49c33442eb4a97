#pragma once
#include "game/Seat.h"

#include <cstdint>
#include <json/json.h>

namespace server {

// The rooms as the connections' side sees them: the lobby's requests, in-room requests and
// presence, and where each player sits. The all-in-one server runs the rooms behind it
// (RoomRegistry); a cluster's gateway reaches them on other machines.
class RoomFront {
public:
    virtual ~RoomFront() = default;
    // Answers a create request (2001 + 2002, 2017 when already seated, or 2026).
    virtual void create(const Seat& who, int boardChoose, int gameType) = 0;
    // Answers an enter request the same way.
    virtual void enter(const Seat& who, int roomId) = 0;
    // 0 when the player sits in no open room.
    virtual int roomOf(int uid) const = 0;
    // The room that ended while the player was away and whose end he has not been sent; 0
    // when none. His enter request for it gets that end.
    virtual int missedEndOf(int uid) const = 0;
    virtual bool isOpen(int roomId) const = 0;
    // An in-room request of a player seated in roomId.
    virtual void request(int uid, int roomId, Json::Value msg) = 0;
    // The player's connection came or went.
    virtual void onlineChanged(int uid, bool online) = 0;
    // Closes the rooms no human has been connected to since idleMs before nowMs (a steady
    // clock); called now and then.
    virtual void closeIdle(int64_t nowMs, int64_t idleMs) = 0;
};

} // namespace server

#pragma once
#include "game/OutMessage.h"

#include <string>

namespace server {

// What a room needs from the server around it.
class RoomHost {
public:
    virtual ~RoomHost() = default;
    virtual void sendTo(int uid, const OutMessage& msg) = 0;
    virtual bool isOnline(int uid) const = 0;
    virtual int ticketsOf(int uid) = 0;
    virtual bool chargeTickets(int uid, int n, const std::string& reason) = 0;
    // The room has ended; the host forgets it (after the current event has been handled).
    virtual void onRoomEnded(int roomId) = 0;
    // A human seat's total of a room that ended after at least one round.
    virtual void onSeatTotal(int uid, int points) = 0;
};

} // namespace server

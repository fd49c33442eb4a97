#pragma once
#include "game/Seat.h"

#include <json/json.h>

namespace server {

// What a running round needs from its room.
class RoundContext {
public:
    virtual ~RoundContext() = default;
    virtual int roomId() const = 0;
    virtual Seat& seat(int index) = 0;
    virtual void broadcast(const Json::Value& msg) = 0;
    virtual void sendToSeat(int index, const Json::Value& msg) = 0;
    // The seat's client may be out of step (a refused move): send it the whole state again.
    virtual void resync(int index) = 0;
    // The round is over; result is the round result message (its "cmd" already set).
    virtual void onRoundOver(const Json::Value& result) = 0;
};

} // namespace server

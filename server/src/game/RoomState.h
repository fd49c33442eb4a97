#pragma once
#include "game/Room.h"

#include <json/json.h>
#include <memory>

namespace server {

class RoomHost;
class Scheduler;

// A room's whole state as JSON: restoring it gives a room that goes on exactly as the saved one
// would. A room worker saves it after every event of the room (once the room has handled it,
// not from inside the host's calls) and another worker restores it when the first is lost.
// Pending timers are kept with the time they had left (read on the saving scheduler's clock)
// and armed again on the restoring scheduler in the order they were due. A restored room sends
// nothing by itself; who is online is the host's to answer.
class RoomState {
public:
    static constexpr int VERSION = 1;

    static Json::Value save(const Room& room);
    // Null (logged) when the state is malformed or of another version.
    static std::unique_ptr<Room> restore(const Json::Value& state, RoomHost& host,
                                         Scheduler& scheduler);
};

} // namespace server
